# Build settings whose values each product build chooses. They reach the code only through the generated
# header <velmora/product_settings.h> (target velmora_product_settings); nothing else hard-codes them.

# Product web pages: scheme and host only, no path, no trailing slash.
set(VELMORA_HELP_CENTER_URL "https://support.velmora.com" CACHE STRING "Help center")
set(VELMORA_ACCOUNT_SIGN_IN_URL "https://accounts.velmora.com" CACHE STRING "Account sign-in page")
set(VELMORA_ACCOUNT_MANAGEMENT_URL "https://myaccount.velmora.com" CACHE STRING "Account management page")
set(VELMORA_PASSWORD_MANAGER_URL "https://passwords.velmora.com" CACHE STRING "Password-manager site")
set(VELMORA_ACTIVITY_URL "https://myactivity.velmora.com" CACHE STRING "Activity page")
set(VELMORA_HOME_PAGE_URL "https://www.velmora.com" CACHE STRING "Home page")

# The updater's server. The domain is the last label of the host.
set(VELMORA_UPDATE_SERVER_HOST "update.velmora.com" CACHE STRING "Update server host name")
set(VELMORA_UPDATE_SERVER_DOMAIN "com" CACHE STRING "Domain of the update server")

# Code-signing team identifier, exactly 10 characters.
set(VELMORA_CODE_SIGNING_TEAM_ID "V3LM0RA7QX" CACHE STRING "Code-signing team identifier")

# Public IPv4 address that the VPN host connects to (TCP port 80) to learn a free local port.
set(VELMORA_PORT_PROBE_ADDRESS "192.0.2.80" CACHE STRING "Port probe IPv4 address")

string(LENGTH "${VELMORA_CODE_SIGNING_TEAM_ID}" _team_id_length)
if(NOT _team_id_length EQUAL 10)
  message(FATAL_ERROR "VELMORA_CODE_SIGNING_TEAM_ID must be 10 characters")
endif()

set(_settings_dir "${CMAKE_BINARY_DIR}/gen")
add_library(velmora_product_settings INTERFACE)
target_include_directories(velmora_product_settings INTERFACE "${_settings_dir}")

# Update-request signing keys: base64 of a DER SubjectPublicKeyInfo of an ECDSA P-256 key (124
# characters). The product's own key (key version 1) signs requests to the update server's domain;
# the platform's key (key version 14) every other request. These defaults are placeholders whose
# private halves nobody holds: a shipped build sets the keys its servers sign with.
set(VELMORA_OWN_SERVER_CUP_KEY
    "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAEuzLQNsGlW4jmefIQiJpilosc1j2ukgoSdpDSA7WG4EJrX3Qklztd8qDlYRsCICVKNNe9lJ4s8C7d3IT5Ka5doQ=="
    CACHE STRING "CUP public key of the product's update server")
set(VELMORA_DEFAULT_CUP_KEY
    "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAEpsShKu7pmpDULb9PfKOhAsgtWVEqEAyDWv7z3F0UG70+AFMjlH0tI24lbU8oCqrdWbxK3hVsNg71ILRLLV2BNw=="
    CACHE STRING "CUP public key of the platform's update servers")
foreach(_cup_key VELMORA_OWN_SERVER_CUP_KEY VELMORA_DEFAULT_CUP_KEY)
  if(NOT "${${_cup_key}}" MATCHES "^[A-Za-z0-9+/]+=*$")
    message(FATAL_ERROR "${_cup_key} must be base64 text")
  endif()
endforeach()
configure_file("${CMAKE_CURRENT_LIST_DIR}/product_settings.h.in"
               "${_settings_dir}/velmora/product_settings.h" @ONLY)

# Host names in the addresses of the four search engines the product defines. The keywords are the
# domains (Presearch's with its first letter in upper case) and the archive's web host.
set(VELMORA_PRESEARCH_DOMAIN "presearch.com" CACHE STRING "Presearch: bare domain (search address)")
set(VELMORA_PRESEARCH_WEB_HOST "www.presearch.com" CACHE STRING "Presearch: web host (icon)")
set(VELMORA_PRESEARCH_API_HOST "engine.presearch.com" CACHE STRING "Presearch: engine-API host")
set(VELMORA_INTERNET_ARCHIVE_WEB_HOST "web.archive.org" CACHE STRING "InternetArchive: web host")
set(VELMORA_AOL_DOMAIN "aol.com" CACHE STRING "AOL: domain")
set(VELMORA_AOL_SEARCH_HOST "search.aol.com" CACHE STRING "AOL: search host")
set(VELMORA_AOL_AUTOCOMPLETE_HOST "autocomplete.search.aol.com" CACHE STRING "AOL: autocomplete host")
set(VELMORA_ASK_DOMAIN "ask.com" CACHE STRING "Ask: domain")
set(VELMORA_ASK_WEB_HOST "www.ask.com" CACHE STRING "Ask: web host")
set(VELMORA_ASK_SUGGEST_HOST "suggest.ask.example" CACHE STRING "Ask: suggestion host (another domain)")
foreach(_host_setting
    VELMORA_PRESEARCH_DOMAIN VELMORA_PRESEARCH_WEB_HOST VELMORA_PRESEARCH_API_HOST
    VELMORA_INTERNET_ARCHIVE_WEB_HOST VELMORA_AOL_DOMAIN VELMORA_AOL_SEARCH_HOST
    VELMORA_AOL_AUTOCOMPLETE_HOST VELMORA_ASK_DOMAIN VELMORA_ASK_WEB_HOST VELMORA_ASK_SUGGEST_HOST)
  if(NOT "${${_host_setting}}" MATCHES "^[a-z0-9]([a-z0-9.-]*[a-z0-9])?$")
    message(FATAL_ERROR "${_host_setting} must be a lower-case host name, not '${${_host_setting}}'")
  endif()
endforeach()
configure_file("${CMAKE_CURRENT_LIST_DIR}/search_engine_hosts.h.in"
               "${_settings_dir}/velmora/search_engine_hosts.h" @ONLY)

# The build's last-change text, "<source revision>-<branch>@{#<position>}", taken from the checkout
# at every build; a non-empty setting replaces it.
set(VELMORA_LAST_CHANGE "" CACHE STRING "Last-change text; empty takes it from git")
add_custom_target(velmora_last_change_header
  COMMAND "${CMAKE_COMMAND}" "-DSOURCE_DIR=${PROJECT_SOURCE_DIR}"
          "-DOUTPUT=${_settings_dir}/velmora/last_change.h" "-DOVERRIDE=${VELMORA_LAST_CHANGE}"
          -P "${CMAKE_CURRENT_LIST_DIR}/last_change.cmake"
  BYPRODUCTS "${_settings_dir}/velmora/last_change.h"
  COMMENT "Checking the last-change text"
  VERBATIM)
add_library(velmora_build_values INTERFACE)
target_include_directories(velmora_build_values INTERFACE "${_settings_dir}")
add_dependencies(velmora_build_values velmora_last_change_header)

# Each product web page is an https address of scheme and host only; the pages' plain forms take it
# as it stands.
foreach(_page HELP_CENTER ACCOUNT_SIGN_IN ACCOUNT_MANAGEMENT PASSWORD_MANAGER ACTIVITY HOME_PAGE)
  if(NOT VELMORA_${_page}_URL MATCHES "^https://[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$")
    message(FATAL_ERROR
            "VELMORA_${_page}_URL must be https:// and a host, nothing after it: "
            "\"${VELMORA_${_page}_URL}\"")
  endif()
endforeach()
