# Writes the CHANGELOG in Debian's changelog format to ${WOOLRUN_PACKAGING}/changelog, for
# the package's /usr/share/doc/woolrun/changelog.gz. Each "## VERSION (DATE)" section
# becomes one entry and each "- " item one "  * " line.
set(WOOLRUN_MAINTAINER "The Woolrun developers <woolrun@users.noreply.github.com>"
    CACHE STRING "Maintainer of the Debian package, Name <address>")

function(woolrun_debian_date date out)
  execute_process(COMMAND date -u -R -d "${date} 12:00" OUTPUT_VARIABLE rfc
                  OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "CHANGELOG: cannot read the date ${date}")
  endif()
  set(${out} "${rfc}" PARENT_SCOPE)
endfunction()

file(STRINGS ${CMAKE_SOURCE_DIR}/CHANGELOG woolrun_changelog_lines)
set(woolrun_debian_changelog "")
set(woolrun_entry_end "")
foreach(line IN LISTS woolrun_changelog_lines)
  if(line MATCHES "^## ([0-9.]+) \\(([0-9-]+)\\)$")
    woolrun_debian_date(${CMAKE_MATCH_2} rfc)
    string(APPEND woolrun_debian_changelog "${woolrun_entry_end}"
           "woolrun (${CMAKE_MATCH_1}) unstable; urgency=medium\n\n")
    set(woolrun_entry_end "\n -- ${WOOLRUN_MAINTAINER}  ${rfc}\n\n")
  elseif(woolrun_entry_end AND line MATCHES "^- (.*)$")
    string(APPEND woolrun_debian_changelog "  * ${CMAKE_MATCH_1}\n")
  elseif(woolrun_entry_end AND line MATCHES "^  +(.*)$")
    string(APPEND woolrun_debian_changelog "    ${CMAKE_MATCH_1}\n")
  endif()
endforeach()
string(REGEX REPLACE "\n\n$" "\n" woolrun_entry_end "${woolrun_entry_end}")
string(APPEND woolrun_debian_changelog "${woolrun_entry_end}")
file(WRITE ${WOOLRUN_PACKAGING}/changelog "${woolrun_debian_changelog}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/CHANGELOG)
