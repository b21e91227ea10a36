/*
 * Tests requirements through Parse and IsSatisfiedBy alone, in two ways. A table of cases
 * evaluates texts against one three-certificate product chain, each case first altering its own
 * copy of the facts. Separate tests check that malformed or very deeply nested text gives null.
 */
#include "platform/mac/security/requirement.h"

#include <gtest/gtest.h>

namespace security {
namespace {

// The same OIDs are spelled out inside the requirement strings below, so a change here must be
// made there too.
constexpr char kIntermediateMarker[] = "1.2.840.113635.100.6.2.6";
constexpr char kLeafMarker[] = "1.2.840.113635.100.6.1.13";

// A chain as a developer-signed product has it: leaf, intermediate, root.
SigningFacts ProductFacts() {
  SigningFacts facts;
  facts.identifier = "com.Velmora.VelmoraUpdater";
  facts.anchored = true;
  CertificateFacts leaf;
  leaf.subject = {{"CN", "Developer ID Application: Velmora"}, {"OU", "V3LM0RA7QX"}};
  leaf.extension_oids = {kLeafMarker, "2.5.29.15"};
  CertificateFacts intermediate;
  intermediate.subject = {{"CN", "Developer CA"}};
  intermediate.extension_oids = {kIntermediateMarker};
  CertificateFacts root;
  root.subject = {{"CN", "Root CA"}, {"OU", "Root Unit"}};
  facts.chain = {leaf, intermediate, root};
  return facts;
}

// Each clause matches a value that ProductFacts sets, so altering any one of those facts should
// turn the result false.
constexpr char kLauncherRequirement[] =
    "anchor apple generic and certificate 1[field.1.2.840.113635.100.6.2.6] and "
    "certificate leaf[field.1.2.840.113635.100.6.1.13] and certificate leaf[subject.OU] = "
    "\"V3LM0RA7QX\" and identifier \"com.Velmora.VelmoraUpdater\"";

// `change` is a plain function pointer, so the lambdas in the table cannot capture anything.
struct EvaluationCase {
  const char* name;
  const char* requirement;
  void (*change)(SigningFacts*);
  bool satisfied;
};

void NoChange(SigningFacts*) {}

// GoogleTest finds this by argument type and prints the case name in place of the struct's raw
// bytes.
void PrintTo(const EvaluationCase& c, std::ostream* os) {
  *os << c.name;
}

// The names become test names, so they must be unique and hold only letters, digits and
// underscores. Slots here are 0 for the leaf, 1 for the intermediate and 2 for the root, which is
// why slot 2 finds "Root Unit".
const EvaluationCase kEvaluationCases[] = {
    {"product_chain_passes", kLauncherRequirement, NoChange, true},
    {"untrusted_root_fails", kLauncherRequirement, [](SigningFacts* f) { f->anchored = false; },
     false},
    {"other_team_fails", kLauncherRequirement,
     [](SigningFacts* f) {
       // Replaces the whole subject, so the common name goes as well; the requirement looks only
       // at OU.
       f->chain[0].subject = {{"OU", "OTHERTEAM9"}};
     },
     false},
    {"team_compares_whole_value", kLauncherRequirement,
     [](SigningFacts* f) {
       // The expected value is a prefix of this one, so a prefix comparison would wrongly pass.
       f->chain[0].subject = {{"OU", "V3LM0RA7QX2"}};
     },
     false},
    {"missing_leaf_marker_fails", kLauncherRequirement,
     [](SigningFacts* f) { f->chain[0].extension_oids.clear(); }, false},
    {"missing_intermediate_marker_fails", kLauncherRequirement,
     [](SigningFacts* f) { f->chain[1].extension_oids.clear(); }, false},
    {"marker_on_wrong_certificate_fails", "certificate 1[field.1.2.840.113635.100.6.1.13]",
     NoChange, false},
    {"other_identifier_fails", kLauncherRequirement,
     [](SigningFacts* f) { f->identifier = "com.Velmora.VelmoraUpdater.evil"; }, false},
    {"short_chain_has_no_intermediate", "certificate 1[field.1.2.840.113635.100.6.2.6]",
     [](SigningFacts* f) { f->chain.resize(1); }, false},
    {"any_of_several_ou_values", "certificate leaf[subject.OU] = V3LM0RA7QX",
     [](SigningFacts* f) { f->chain[0].subject.emplace("OU", "Second"); }, true},
    {"bare_value", "certificate leaf[subject.OU] = V3LM0RA7QX", NoChange, true},
    {"slot_counts_from_the_leaf", "certificate 2[subject.OU] = \"Root Unit\"", NoChange, true},
    {"presence_of_subject_attribute", "certificate 1[subject.OU]", NoChange, false},
    {"or_takes_either", "identifier \"nope\" or identifier \"com.Velmora.VelmoraUpdater\"",
     NoChange, true},
    {"and_binds_tighter_than_or", "identifier nope and anchor apple generic or identifier nope2",
     NoChange, false},
    {"parentheses_group",
     "anchor apple generic and (identifier \"a\" or identifier \"com.Velmora.VelmoraUpdater\" or "
     "identifier \"b\") and certificate leaf[subject.OU] = V3LM0RA7QX",
     NoChange, true},
    {"parentheses_change_grouping", "identifier nope and (anchor apple generic or identifier x)",
     NoChange, false},
    {"escaped_quote_in_value", "identifier \"a\\\"b\"",
     [](SigningFacts* f) { f->identifier = "a\"b"; }, true},
};

class RequirementEvaluationTest : public testing::TestWithParam<EvaluationCase> {};

TEST_P(RequirementEvaluationTest, Evaluates) {
  const EvaluationCase& c = GetParam();
  std::string error;
  auto requirement = Requirement::Parse(c.requirement, &error);
  // Stops the case here, since the pointer is dereferenced below; the parser's message shows why.
  ASSERT_NE(requirement, nullptr) << error;
  SigningFacts facts = ProductFacts();
  // The facts are built anew for every case, so one case's change cannot reach another.
  c.change(&facts);
  EXPECT_EQ(requirement->IsSatisfiedBy(facts), c.satisfied);
}

INSTANTIATE_TEST_SUITE_P(Cases,
                         RequirementEvaluationTest,
                         testing::ValuesIn(kEvaluationCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The texts fail at different stages: an open quote in the tokenizer, "identifier x)" at the
// leftover parenthesis, "certificate middle" at the slot, and "field.1..2" at the OID check. In
// "or or" the second word arrives where a clause must begin.
TEST(RequirementParseTest, RefusesMalformedText) {
  const char* kBad[] = {
      "",
      "anchor apple",
      "anchor apple generic and",
      "anchor apple generic or or identifier x",
      "(identifier x",
      "identifier x)",
      "identifier",
      "identifier \"unterminated",
      "certificate leaf",
      "certificate leaf[subject.OU",
      "certificate leaf[field.1..2]",
      "certificate leaf[field.]",
      "certificate leaf[field.1.2.x]",
      "certificate leaf[issuer.CN]",
      "certificate middle[subject.CN]",
      // Forms the updater's programs do not use.
      "certificate root[subject.OU] = \"Root Unit\"",
      "certificate -1[subject.CN] = \"Root CA\"",
      "cert leaf[subject.OU] = x",
      "! identifier nope",
      "identifier = x",
      "certificate leaf[field.1.2.3] = \"x\"",
      "certificate leaf[subject.OU] =",
      "identifier x identifier y",
      "anchor apple generic and and identifier x",
      "frobnicate",
  };
  for (const char* text : kBad) {
    std::string error;
    EXPECT_EQ(Requirement::Parse(text, &error), nullptr) << text;
    // Null alone is not enough; every refusal must also explain itself.
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(RequirementParseTest, RefusesDeepNestingWithoutCrashing) {
  // Far beyond the parser's limit of 64 levels, so it gives up at the 65th instead of recursing
  // 10000 deep. The null error pointer is exercised too.
  std::string text(10000, '(');
  EXPECT_EQ(Requirement::Parse(text, nullptr), nullptr);
}

}  // namespace
}  // namespace security
