/*
 * Turns requirement text into a tree of nodes and evaluates that tree against the facts of a
 * signed object. Tokenize splits the text, Parser builds the tree by recursive descent, and
 * Requirement owns the root, whose Evaluate calls run down through the junctions to the single
 * clauses. A parse failure travels up as null, with the message left in the caller's error string.
 * Evaluation changes nothing in the tree, so one Requirement can be asked about many objects.
 */
#include "platform/mac/security/requirement.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace security {

// Stays outside the unnamed namespace because the header forward-declares it. The virtual
// destructor lets unique_ptr delete clauses through this base.
class RequirementNode {
 public:
  virtual ~RequirementNode() = default;
  virtual bool Evaluate(const SigningFacts& facts) const = 0;
};

namespace {

// Quoted text has its own kind, so a quoted "or" is a value and cannot act as an operator.
struct Token {
  enum Kind { kWord, kString, kSymbol, kEnd } kind;
  std::string text;
};

// Takes the verdict already in the facts; no chain is verified here.
class AnchorTrusted : public RequirementNode {
 public:
  bool Evaluate(const SigningFacts& facts) const override { return facts.anchored; }
};

class IdentifierIs : public RequirementNode {
 public:
  explicit IdentifierIs(std::string value) : value_(std::move(value)) {}
  bool Evaluate(const SigningFacts& facts) const override { return facts.identifier == value_; }

 private:
  std::string value_;
};

class CertificateClause : public RequirementNode {
 public:
  // `field` is an extension OID when `is_extension`, else a subject attribute; `value` empty for a
  // test of presence.
  CertificateClause(size_t slot,
                    bool is_extension,
                    std::string field,
                    std::optional<std::string> value)
      : slot_(slot),
        is_extension_(is_extension),
        field_(std::move(field)),
        value_(std::move(value)) {}

  bool Evaluate(const SigningFacts& facts) const override {
    // A slot past the end is an unmet clause, not an error: slot 1 of a one-certificate chain
    // gives false.
    if (slot_ >= facts.chain.size()) {
      return false;
    }
    const CertificateFacts& certificate = facts.chain[slot_];
    if (is_extension_) {
      return certificate.extension_oids.count(field_) == 1;
    }
    // An attribute may occur several times and one match is enough: with OU values "A" and "B", a
    // test for "B" passes. Without a value to compare, the first entry found passes.
    auto [begin, end] = certificate.subject.equal_range(field_);
    for (auto it = begin; it != end; ++it) {
      if (!value_ || it->second == *value_) {
        return true;
      }
    }
    return false;
  }

 private:
  size_t slot_;
  bool is_extension_;
  std::string field_;
  std::optional<std::string> value_;
};

// Joins two subtrees, stopping at the left one when it settles the answer. Neither side may be
// null; the parser checks both before building one.
class Junction : public RequirementNode {
 public:
  Junction(bool all, std::unique_ptr<RequirementNode> left, std::unique_ptr<RequirementNode> right)
      : all_(all), left_(std::move(left)), right_(std::move(right)) {}
  bool Evaluate(const SigningFacts& facts) const override {
    return all_ ? left_->Evaluate(facts) && right_->Evaluate(facts)
                : left_->Evaluate(facts) || right_->Evaluate(facts);
  }

 private:
  bool all_;
  std::unique_ptr<RequirementNode> left_;
  std::unique_ptr<RequirementNode> right_;
};

bool IsSymbol(char c) {
  return c == '(' || c == ')' || c == '[' || c == ']' || c == '=';
}

bool Tokenize(std::string_view text, std::vector<Token>* tokens, std::string* error) {
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    // The cast matters because isspace is undefined for negative char values, which bytes above
    // 127 can be.
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (IsSymbol(c)) {
      tokens->push_back({Token::kSymbol, std::string(1, c)});
      ++i;
    } else if (c == '"') {
      std::string value;
      ++i;
      while (i < text.size() && text[i] != '"') {
        // A backslash makes the next character literal, so \" adds a quote without ending the
        // string, and \n adds a plain n.
        if (text[i] == '\\' && i + 1 < text.size()) {
          ++i;
        }
        value += text[i++];
      }
      if (i == text.size()) {
        *error = "unterminated string";
        return false;
      }
      ++i;
      tokens->push_back({Token::kString, value});
    } else {
      // At least one character is taken here, as `c` is no space, symbol or quote, so the outer
      // loop always advances.
      const size_t start = i;
      while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])) &&
             !IsSymbol(text[i]) && text[i] != '"') {
        ++i;
      }
      tokens->push_back({Token::kWord, std::string(text.substr(start, i - start))});
    }
  }
  // The closing kEnd token means the parser can look at the current token without a bounds check.
  tokens->push_back({Token::kEnd, ""});
  return true;
}

bool IsDottedOid(const std::string& text) {
  if (text.empty() || text.front() == '.' || text.back() == '.') {
    return false;
  }
  for (size_t i = 0; i < text.size(); ++i) {
    // Reading text[i + 1] stays in range because the last character is known not to be a dot.
    // "1..2" fails at its first dot; a lone "5" passes.
    if (text[i] == '.' ? text[i + 1] == '.' : !std::isdigit(static_cast<unsigned char>(text[i]))) {
      return false;
    }
  }
  return true;
}

// Each precedence level is a method calling the next tighter one: or, and, then a parenthesized
// group or single clause. Null from any of them means the parse has failed.
class Parser {
 public:
  Parser(std::vector<Token> tokens, std::string* error)
      : tokens_(std::move(tokens)), error_(error) {}

  std::unique_ptr<RequirementNode> ParseAll() {
    auto node = ParseOr();
    // Leftover tokens are refused, so "identifier x identifier y" is not cut down to its first
    // clause.
    if (node && Peek().kind != Token::kEnd) {
      return Fail("unexpected \"" + Peek().text + "\"");
    }
    return node;
  }

 private:
  const Token& Peek() const { return tokens_[position_]; }
  // Returns a copy and never moves past the kEnd token.
  Token Next() { return tokens_[position_ < tokens_.size() - 1 ? position_++ : position_]; }
  bool AtWord(const char* word) const { return Peek().kind == Token::kWord && Peek().text == word; }
  bool AtSymbol(char symbol) const {
    return Peek().kind == Token::kSymbol && Peek().text[0] == symbol;
  }
  std::unique_ptr<RequirementNode> Fail(std::string message) {
    // Only the first message is kept, so the error nearest the cause survives as callers unwind.
    if (error_->empty()) {
      *error_ = std::move(message);
    }
    return nullptr;
  }
  bool ExpectWord(const char* word) {
    if (!AtWord(word)) {
      Fail(std::string("expected \"") + word + "\"");
      return false;
    }
    Next();
    return true;
  }
  bool ExpectSymbol(char symbol) {
    if (!AtSymbol(symbol)) {
      Fail(std::string("expected \"") + symbol + "\"");
      return false;
    }
    Next();
    return true;
  }

  std::unique_ptr<RequirementNode> ParseOr() {
    auto left = ParseAnd();
    while (left && AtWord("or")) {
      Next();
      auto right = ParseAnd();
      if (!right) {
        return nullptr;
      }
      // The tree grows to the left: "a or b or c" becomes (a or b) or c.
      left = std::make_unique<Junction>(false, std::move(left), std::move(right));
    }
    return left;
  }

  std::unique_ptr<RequirementNode> ParseAnd() {
    auto left = ParseUnary();
    while (left && AtWord("and")) {
      Next();
      auto right = ParseUnary();
      if (!right) {
        return nullptr;
      }
      left = std::make_unique<Junction>(true, std::move(left), std::move(right));
    }
    return left;
  }

  std::unique_ptr<RequirementNode> ParseUnary() {
    // Each open parenthesis adds a level of recursion, so this bounds stack use: a clause inside
    // 63 pairs parses, one inside 64 does not. A failure ends the whole parse, so the count need
    // not be restored.
    if (++depth_ > kMaxDepth) {
      return Fail("nested too deeply");
    }
    auto node = ParseUnaryInner();
    --depth_;
    return node;
  }

  std::unique_ptr<RequirementNode> ParseUnaryInner() {
    if (AtSymbol('(')) {
      Next();
      auto inner = ParseOr();
      if (!inner || !ExpectSymbol(')')) {
        return nullptr;
      }
      return inner;
    }
    return ParsePrimary();
  }

  std::optional<std::string> ParseValue() {
    // Position decides the meaning, so even the bare word "or" is accepted as a value here.
    if (Peek().kind == Token::kString || Peek().kind == Token::kWord) {
      return Next().text;
    }
    Fail("expected a value");
    return std::nullopt;
  }

  std::unique_ptr<RequirementNode> ParsePrimary() {
    if (AtWord("anchor")) {
      Next();
      if (!ExpectWord("apple") || !ExpectWord("generic")) {
        return nullptr;
      }
      return std::make_unique<AnchorTrusted>();
    }
    if (AtWord("identifier")) {
      Next();
      auto value = ParseValue();
      return value ? std::make_unique<IdentifierIs>(*value) : nullptr;
    }
    if (AtWord("certificate")) {
      Next();
      return ParseCertificate();
    }
    return Fail(Peek().kind == Token::kEnd ? "unexpected end"
                                           : "unexpected \"" + Peek().text + "\"");
  }

  std::unique_ptr<RequirementNode> ParseCertificate() {
    size_t slot;
    if (AtWord("leaf")) {
      slot = 0;
    } else if (Peek().kind == Token::kWord) {
      const std::string& text = Peek().text;
      // At most four digits, so the largest slot is 9999 and stoul cannot throw.
      if (text.empty() || text.size() > 4 || !std::all_of(text.begin(), text.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c));
          })) {
        return Fail("bad certificate slot \"" + text + "\"");
      }
      slot = std::stoul(text);
    } else {
      return Fail("expected a certificate slot");
    }
    Next();
    if (!ExpectSymbol('[')) {
      return nullptr;
    }
    if (Peek().kind != Token::kWord) {
      return Fail("expected a certificate field");
    }
    const std::string key = Next().text;
    if (!ExpectSymbol(']')) {
      return nullptr;
    }
    bool is_extension;
    std::string field;
    // rfind with position 0 tests for a prefix. "subject.OU" leaves "OU", and a bare "subject." is
    // refused by the size check.
    if (key.rfind("field.", 0) == 0 && IsDottedOid(key.substr(6))) {
      is_extension = true;
      field = key.substr(6);
    } else if (key.rfind("subject.", 0) == 0 && key.size() > 8) {
      is_extension = false;
      field = key.substr(8);
    } else {
      return Fail("unsupported certificate field \"" + key + "\"");
    }
    std::optional<std::string> value;
    if (AtSymbol('=')) {
      // The facts hold only the OIDs of extensions, so there is no value to compare with.
      if (is_extension) {
        return Fail("extension values cannot be compared");
      }
      Next();
      value = ParseValue();
      if (!value) {
        return nullptr;
      }
    }
    return std::make_unique<CertificateClause>(slot, is_extension, field, value);
  }

  static constexpr int kMaxDepth = 64;

  std::vector<Token> tokens_;
  size_t position_ = 0;
  int depth_ = 0;
  std::string* error_;
};

}  // namespace

Requirement::Requirement(std::unique_ptr<RequirementNode> root) : root_(std::move(root)) {}
// Defined here because deleting the root needs the complete RequirementNode type.
Requirement::~Requirement() = default;

std::unique_ptr<Requirement> Requirement::Parse(std::string_view text, std::string* error) {
  std::string ignored;
  // Gives the tokenizer and parser a string to write to, so neither has to test for null.
  if (error == nullptr) {
    error = &ignored;
  }
  // Fail writes only into an empty string, so old text would hide the new message.
  error->clear();
  std::vector<Token> tokens;
  if (!Tokenize(text, &tokens, error)) {
    return nullptr;
  }
  auto root = Parser(std::move(tokens), error).ParseAll();
  if (!root) {
    return nullptr;
  }
  // The constructor is private, which rules out make_unique.
  return std::unique_ptr<Requirement>(new Requirement(std::move(root)));
}

bool Requirement::IsSatisfiedBy(const SigningFacts& facts) const {
  return root_->Evaluate(facts);
}

}  // namespace security
