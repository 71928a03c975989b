# Exporting the selection: the escaping of HTML and XML text, the XML data packet, the .xls
# workbook, the export routine and its commands.
stradex_test(test_escaping LIBS stradex_export)
stradex_test(test_xmlpacketwriter LIBS stradex_export stradex_testsupport)
stradex_test(test_xlswriter LIBS stradex_export stradex_testsupport stradex_dbresource)
stradex_test(test_selectionexporter LIBS stradex_export stradex_testsupport)
stradex_test(test_exportcommands LIBS stradex_export stradex_testsupport)
# GeoJSON, KML, GeoPackage and CSV, read back by GDAL, Python's csv module and SQLite.
stradex_test(test_gisexport LIBS stradex_export stradex_testsupport stradex_dbresource)
