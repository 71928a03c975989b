# The Debian packages, one per install component (scripts/package runs cpack):
#   stradex          the desktop program
#   stradex-tools    the site stand-in and the station database tools
#   stradex-agency   the files of the agency's report server and map hosts
# The libraries' packages come from dpkg-shlibdeps; what the program loads at run time
# without linking it is named here.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME stradex)
set(CPACK_PACKAGE_VENDOR "Korva Traffic Monitoring")
set(CPACK_PACKAGE_CONTACT "Korva Traffic Monitoring <stradex-support@korva.example>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL desktop tools agency)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${STRADEX_PROJECT_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

# The desktop program. Text outside the program's own two window fonts (the map's pages)
# needs a system font, which no library names. (The browser engine's helper process,
# libqt6webenginecore6-bin, comes with the engine's library from dpkg-shlibdeps.)
set(CPACK_DEBIAN_DESKTOP_PACKAGE_NAME stradex)
set(CPACK_DEBIAN_DESKTOP_PACKAGE_SECTION science)
set(CPACK_DEBIAN_DESKTOP_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_DESKTOP_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_DESKTOP_PACKAGE_SUGGESTS "stradex-tools")
set(CPACK_COMPONENT_DESKTOP_DESCRIPTION
"browse a road agency's traffic-count stations
Stradex lets the staff of a road agency browse the agency's traffic-count
stations: pick a count year, narrow the stations by county and municipality,
filter and sort them in a grid, see them on a web map beside an AADT bar chart,
look at their photos, and export the selection as an HTML report, an Excel
sheet or an XML data packet. The station data ship inside the program.")

# The site stand-in draws its photos' text with a system font.
set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME stradex-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION science)
set(CPACK_DEBIAN_TOOLS_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_COMPONENT_TOOLS_DESCRIPTION
"site stand-in and station database tools for Stradex
stradex-site-server stands in on loopback for the road agency's report server
and photo server, so that Stradex can be tried without them. make-station-db
writes the sample station database, and stradex-build-db builds a station
database from an agency's CSV count tables, checking every row.")

set(CPACK_DEBIAN_AGENCY_PACKAGE_NAME stradex-agency)
set(CPACK_DEBIAN_AGENCY_PACKAGE_SECTION web)
set(CPACK_DEBIAN_AGENCY_PACKAGE_ARCHITECTURE all)
set(CPACK_COMPONENT_AGENCY_DESCRIPTION
"files of the road agency's report server for Stradex
The station map script and the map provider APIs that Stradex loads, the map
API of its HTML reports, and the format of the update control file, laid out
as the paths under which a web server serves them, with a README on deploying
them on the agency's report server.")

include(CPack)
