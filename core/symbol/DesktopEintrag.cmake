# Writes zelvaris.desktop into the program folder at install time, naming the
# folder the program was installed into. Set by the install step before:
# ZV_DESKTOP_VORLAGE, the template.
set(ZV_ORDNER "${CMAKE_INSTALL_PREFIX}")
# Exec is quoted: inside the quotes ", `, $ and \ are escaped with a
# backslash, and every backslash of the line is doubled once more.
set(zv_exec "${ZV_ORDNER}/Zelvaris")
string(REPLACE "\\" "\\\\" zv_exec "${zv_exec}")
string(REPLACE "\"" "\\\"" zv_exec "${zv_exec}")
string(REPLACE "`" "\\`" zv_exec "${zv_exec}")
string(REPLACE "$" "\\$" zv_exec "${zv_exec}")
string(REPLACE "\\" "\\\\" zv_exec "${zv_exec}")
set(ZV_EXEC "\"${zv_exec}\"")
configure_file("${ZV_DESKTOP_VORLAGE}" "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/zelvaris.desktop" @ONLY)
message(STATUS "Installing: $ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/zelvaris.desktop")
