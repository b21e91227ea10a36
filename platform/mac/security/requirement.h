// The part of the code-requirement language that the updater's programs use, as clauses joined by
// "and", "or" and parentheses ("and" binds tighter than "or"):
//   anchor apple generic
//   identifier "..."
//   certificate <slot>[field.<OID>]
//   certificate <slot>[subject.<attribute>], optionally followed by = "..."
// A slot is leaf (0) or a number counted from the leaf.
#ifndef PLATFORM_MAC_SECURITY_REQUIREMENT_H_
#define PLATFORM_MAC_SECURITY_REQUIREMENT_H_

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace security {

// What a requirement can see of one certificate.
struct CertificateFacts {
  std::multimap<std::string, std::string> subject;  // attribute short name ("OU", "CN") -> value
  std::set<std::string> extension_oids;             // dotted OIDs of every extension it carries
};

// What a requirement can see of a signed code object.
struct SigningFacts {
  std::string identifier;
  std::vector<CertificateFacts> chain;  // leaf first; ends with the anchor when `anchored`
  bool anchored = false;                // the chain leads to a trusted root
};

class RequirementNode;

class Requirement {
 public:
  // Parses the whole `text`; null with a message in *error when it is not a valid requirement.
  static std::unique_ptr<Requirement> Parse(std::string_view text, std::string* error);
  ~Requirement();

  bool IsSatisfiedBy(const SigningFacts& facts) const;

 private:
  explicit Requirement(std::unique_ptr<RequirementNode> root);
  std::unique_ptr<RequirementNode> root_;
};

}  // namespace security

#endif  // PLATFORM_MAC_SECURITY_REQUIREMENT_H_
