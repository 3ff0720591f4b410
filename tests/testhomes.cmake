# Makes each test's runtime folder with the owner-only mode Qt asks of XDG_RUNTIME_DIR, so no
# test starts with Qt's complaint about a missing or open runtime folder.
# -DHOMES_FILE=<file with one test home a line>
file(STRINGS ${HOMES_FILE} homes)
foreach(home IN LISTS homes)
  file(MAKE_DIRECTORY ${home}/runtime)
  file(CHMOD ${home}/runtime PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endforeach()
