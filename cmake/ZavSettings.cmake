# Settings of the build. Each is a cache variable with a default; "zavclient.ini" beside
# the program may override it at run time. Network settings default to loopback addresses:
# real addresses come from the ini file only.
set(ZAV_SERVER_BASE      "http://127.0.0.1:18080/"       CACHE STRING "Base address of the service's HTTP server")
set(ZAV_INTERFACE_BASE   "http://127.0.0.1:18080/"       CACHE STRING "Base address of the service's interface server")
set(ZAV_WEB_SITE         "http://127.0.0.1:18080/"       CACHE STRING "Address of the service's web site (single sign-on pages)")
set(ZAV_RESOURCE_SERVER  "http://127.0.0.1:18081/"       CACHE STRING "Address of the resource server (catalogues, units)")
set(ZAV_OSS_ENDPOINT     "http://127.0.0.1:18082/"       CACHE STRING "Object-storage endpoint")
set(ZAV_TIME_SERVER      "127.0.0.1"                     CACHE STRING "Host of the RFC 868 time server")
set(ZAV_TIME_PORT        "37"                            CACHE STRING "Port of the RFC 868 time server")
# The most bytes one reply may hold once decoded; a transfer that would go past it fails.
set(ZAV_MAX_REPLY_BYTES  "16777216"                      CACHE STRING "Largest decoded reply of one request, in bytes")
# The most bytes one unit, library or file download may bring; a larger one fails.
set(ZAV_MAX_DOWNLOAD_BYTES "1073741824"                 CACHE STRING "Largest unit or file download, in bytes")
# Hosts besides those of the four addresses above that downloads may fetch from
# (comma-separated; external dubbing sources and picture hosts).
set(ZAV_TRANSFER_HOSTS   ""                              CACHE STRING "Further hosts downloads may use, comma-separated")
set(ZAV_CIPHER_KEY       "ZavDevKey1"                    CACHE STRING "10-character request-proof cipher key (development default)")
# Machine-id scrambling tables: pad and key texts of 20 characters, a position table of 20
# entries (0-19), mask and substitute letter tables of 20 capitals each.
set(ZAV_MID_PAD          "Q7RM2KX9VB4TN8PL3HWD"          CACHE STRING "Machine-id pad text (20 characters)")
set(ZAV_MID_KEY          "kP3xV9qL2mZ7tR5wN8yB"          CACHE STRING "Machine-id key text (20 characters)")
set(ZAV_MID_POSITIONS    "7,14,2,19,0,11,5,16,9,3,18,12,1,8,15,6,13,4,10,17" CACHE STRING "Machine-id position table (20 entries)")
set(ZAV_MID_MASK         "KDMQHXRBTFWJZCLGNPSV"          CACHE STRING "Machine-id mask letters (20 capitals)")
set(ZAV_MID_SUBST        "ABCDEFGHIJKLABCDEFGH"          CACHE STRING "Machine-id substitute letters (20 capitals, each +14 still a capital)")

configure_file(${CMAKE_CURRENT_LIST_DIR}/zav_build_settings.h.in
               ${CMAKE_BINARY_DIR}/generated/zav_build_settings.h @ONLY)
