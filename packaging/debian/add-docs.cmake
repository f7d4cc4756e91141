# Runs inside CPack after the installation into the package's staging folder: adds the two files
# every Debian package carries in /usr/share/doc/<package>/, the copyright notice and a
# changelog (compressed, without a time stamp in the gzip header).
set(doc "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/share/doc/${CPACK_PACKAGE_NAME}")
file(MAKE_DIRECTORY "${doc}")
file(COPY_FILE "${CPACK_FERNWERK_DEBIAN_DIR}/copyright" "${doc}/copyright")

set(VERSION "${CPACK_PACKAGE_VERSION}")
set(MAINTAINER "${CPACK_DEBIAN_PACKAGE_MAINTAINER}")
# SOURCE_DATE_EPOCH, when set, makes the date reproducible.
string(TIMESTAMP DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file("${CPACK_FERNWERK_DEBIAN_DIR}/changelog.in" "${doc}/changelog" @ONLY)
execute_process(COMMAND gzip -9 -n -f "${doc}/changelog" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip of ${doc}/changelog failed: ${status}")
endif()
file(CHMOD "${doc}/copyright" "${doc}/changelog.gz"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
