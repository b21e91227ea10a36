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
configure_file("${CMAKE_CURRENT_LIST_DIR}/product_settings.h.in"
               "${_settings_dir}/velmora/product_settings.h" @ONLY)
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
