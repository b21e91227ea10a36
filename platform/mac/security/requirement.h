// The code-requirement language: "anchor apple generic", identifier "...", certificate
// <slot>[field.<OID>], certificate <slot>[subject.<attribute>] = "...", joined by "and", "or", "!"
// and parentheses ("!" binds tightest, then "and", then "or"). Slots: leaf (0), root or anchor (the
// last), or a number (negative numbers count from the anchor, -1 being the anchor).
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
