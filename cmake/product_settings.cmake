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

# Each product web page is an https address of scheme and host only; the pages' plain forms take it
# as it stands.
foreach(_page HELP_CENTER ACCOUNT_SIGN_IN ACCOUNT_MANAGEMENT PASSWORD_MANAGER ACTIVITY HOME_PAGE)
  if(NOT VELMORA_${_page}_URL MATCHES "^https://[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$")
    message(FATAL_ERROR
            "VELMORA_${_page}_URL must be https:// and a host, nothing after it: "
            "\"${VELMORA_${_page}_URL}\"")
  endif()
endforeach()
