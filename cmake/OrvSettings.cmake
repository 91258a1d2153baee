# Build settings that the code reads as constants come from the project's
# settings file (settings/build.json) and may be overridden as cache entries.
# They are written to generated/orv/BuildSettings.h.
file(READ ${PROJECT_SOURCE_DIR}/settings/build.json ORV_SETTINGS_JSON)
function(orv_setting var key)
  string(JSON value GET "${ORV_SETTINGS_JSON}" ${key})
  set(${var} "${value}" CACHE STRING "Build setting ${key} (default from settings/build.json)")
endfunction()
orv_setting(ORV_APP_NAME AppName)
orv_setting(ORV_EXT_NAME ExtName)
orv_setting(ORV_SCRIPT_KEY ScriptKey)
orv_setting(ORV_SCRIPT_IV ScriptIV)
orv_setting(ORV_FRAME_MASK FrameMask)
orv_setting(ORV_HTTP_PATH HttpPath)
foreach(key ProjectName TestProjectName CompanyName ProductName BundleId FacebookId FacebookName
            MainScene EmptyScene SdkStartScene SdkLoginScene)
  string(TOUPPER ${key} upper)
  orv_setting(ORV_ID_${upper} ${key})
endforeach()
foreach(digits ORV_SCRIPT_KEY ORV_SCRIPT_IV)
  if(NOT "${${digits}}" MATCHES "^[0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9][0-9]$")
    message(FATAL_ERROR "${digits} must be 16 decimal digits")
  endif()
endforeach()
# The update server is reached over HTTPS only; every address below it ends
# in the "live/" folder.
if(NOT ORV_HTTP_PATH MATCHES "^https://[^/]+/(.*/)?live/$")
  message(FATAL_ERROR "ORV_HTTP_PATH must be an https:// address ending in \"live/\" (got \"${ORV_HTTP_PATH}\")")
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/BuildSettings.h.in ${PROJECT_BINARY_DIR}/generated/orv/BuildSettings.h @ONLY)
