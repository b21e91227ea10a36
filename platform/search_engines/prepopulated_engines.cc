/*
 * Defines the constant engine records that country tables and lookups point to. The larger engines
 * are written out field by field, while two macros build the regional ones from a name, a host and
 * an id. The header must stay included: its extern declarations give these const objects external
 * linkage, which a namespace-scope const lacks by default.
 */
#include "platform/search_engines/prepopulated_engines.h"

namespace TemplateURLPrepopulateData {

// The values are positional and must follow the field order of PrepopulatedEngine. The null is the
// suggestion address, which becomes an empty string when the record is turned into
// TemplateURLData.
const PrepopulatedEngine google = {
    u"Google",
    u"google.com",
    "https://www.google.com/favicon.ico",
    "https://www.google.com/search?q={searchTerms}",
    "UTF-8",
    nullptr,
    SEARCH_ENGINE_GOOGLE,
    1,
};

const PrepopulatedEngine yahoo = {
    u"Yahoo!",
    u"yahoo.com",
    "https://search.yahoo.com/favicon.ico",
    "https://search.yahoo.com/search?p={searchTerms}",
    "UTF-8",
    nullptr,
    SEARCH_ENGINE_YAHOO,
    2,
};

const PrepopulatedEngine bing = {
    u"Microsoft Bing",
    u"bing.com",
    "https://www.bing.com/favicon.ico",
    "https://www.bing.com/search?q={searchTerms}",
    "UTF-8",
    nullptr,
    SEARCH_ENGINE_BING,
    3,
};

// The name is written with character escapes, so it does not depend on the encoding of the source
// file.
const PrepopulatedEngine baidu = {
    u"\u767e\u5ea6",
    u"baidu.com",
    "https://www.baidu.com/favicon.ico",
    "https://www.baidu.com/s?wd={searchTerms}",
    "UTF-8",
    nullptr,
    SEARCH_ENGINE_BAIDU,
    21,
};

// The type is OTHER because the enum has no value for this engine. Its id 88 has nothing to do
// with the enum value 88: ids and types are separate number ranges.
const PrepopulatedEngine so_360 = {
    u"360",
    u"so.com",
    "https://www.so.com/favicon.ico",
    "https://www.so.com/s?q={searchTerms}",
    "UTF-8",
    nullptr,
    SEARCH_ENGINE_OTHER,
    88,
};

// Ids are not bounded by SEARCH_ENGINE_MAX, which limits types only: here the id is 92 and the
// type 50.
const PrepopulatedEngine duckduckgo = {
    u"DuckDuckGo",
    u"duckduckgo.com",
    "https://duckduckgo.com/favicon.ico",
    "https://duckduckgo.com/?q={searchTerms}",
    "UTF-8",
    nullptr,
    SEARCH_ENGINE_DUCKDUCKGO,
    92,
};

const PrepopulatedEngine ecosia = {
    u"Ecosia",
    u"ecosia.org",
    "https://www.ecosia.org/favicon.ico",
    "https://www.ecosia.org/search?q={searchTerms}",
    "UTF-8",
    nullptr,
    SEARCH_ENGINE_ECOSIA,
    101,
};

// Regional engines whose definitions nothing here reads: a name, an address and an id each.
#define REGIONAL_ENGINE(name, host, id)                                                            \
  {                                                                                                \
    u"" name, u"" host, "https://" host "/favicon.ico", "https://" host "/search?q={searchTerms}", \
        "UTF-8", nullptr, SEARCH_ENGINE_OTHER, id                                                  \
  }

const PrepopulatedEngine petal_search = REGIONAL_ENGINE("Petal Search", "petalsearch.com", 1017);
const PrepopulatedEngine quendu = REGIONAL_ENGINE("Quendu.com", "quendu.com", 1019);
const PrepopulatedEngine yep = REGIONAL_ENGINE("Yep", "yep.com", 1065);
const PrepopulatedEngine you = REGIONAL_ENGINE("You.com", "you.com", 1066);
const PrepopulatedEngine atlas_cz = REGIONAL_ENGINE("Atlas.cz", "atlas.cz", 1067);
const PrepopulatedEngine zoznam = REGIONAL_ENGINE("Zoznam", "zoznam.sk", 1111);

// The argument is turned into text as well as added to the id, so it must be a plain number:
// ENGINE(7) gives the host "engine7.example" and the id 2007.
#define ENGINE(n) REGIONAL_ENGINE("Regional engine " #n, "engine" #n ".example", 2000 + n)

// Keep the list and kOtherPlatformEngineCount in step. Extra entries would not compile, but
// missing ones would silently leave zeroed records at the end, with null texts and id 0. The ids
// run from 2001 to 2096, clear of the named engines.
const PrepopulatedEngine kOtherPlatformEngines[kOtherPlatformEngineCount] = {
    ENGINE(1),  ENGINE(2),  ENGINE(3),  ENGINE(4),  ENGINE(5),  ENGINE(6),  ENGINE(7),  ENGINE(8),
    ENGINE(9),  ENGINE(10), ENGINE(11), ENGINE(12), ENGINE(13), ENGINE(14), ENGINE(15), ENGINE(16),
    ENGINE(17), ENGINE(18), ENGINE(19), ENGINE(20), ENGINE(21), ENGINE(22), ENGINE(23), ENGINE(24),
    ENGINE(25), ENGINE(26), ENGINE(27), ENGINE(28), ENGINE(29), ENGINE(30), ENGINE(31), ENGINE(32),
    ENGINE(33), ENGINE(34), ENGINE(35), ENGINE(36), ENGINE(37), ENGINE(38), ENGINE(39), ENGINE(40),
    ENGINE(41), ENGINE(42), ENGINE(43), ENGINE(44), ENGINE(45), ENGINE(46), ENGINE(47), ENGINE(48),
    ENGINE(49), ENGINE(50), ENGINE(51), ENGINE(52), ENGINE(53), ENGINE(54), ENGINE(55), ENGINE(56),
    ENGINE(57), ENGINE(58), ENGINE(59), ENGINE(60), ENGINE(61), ENGINE(62), ENGINE(63), ENGINE(64),
    ENGINE(65), ENGINE(66), ENGINE(67), ENGINE(68), ENGINE(69), ENGINE(70), ENGINE(71), ENGINE(72),
    ENGINE(73), ENGINE(74), ENGINE(75), ENGINE(76), ENGINE(77), ENGINE(78), ENGINE(79), ENGINE(80),
    ENGINE(81), ENGINE(82), ENGINE(83), ENGINE(84), ENGINE(85), ENGINE(86), ENGINE(87), ENGINE(88),
    ENGINE(89), ENGINE(90), ENGINE(91), ENGINE(92), ENGINE(93), ENGINE(94), ENGINE(95), ENGINE(96),
};

#undef ENGINE
#undef REGIONAL_ENGINE

}  // namespace TemplateURLPrepopulateData
