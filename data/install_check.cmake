# Runs at install time before anything is copied, so that an install that cannot finish leaves
# no half copy behind: every file the install copies must have been built, and the prefix must
# be writable. tavimo_install_inputs comes from the build folder's install_check.cmake.
set(missing)
foreach(input IN LISTS tavimo_install_inputs)
  if(NOT EXISTS "${input}")
    list(APPEND missing "${input}")
  endif()
endforeach()
if(missing)
  list(JOIN missing "\n  " missing)
  message(FATAL_ERROR "Nothing was installed: these files are not built yet:\n  ${missing}\n"
    "Build the program first: cmake --build <build folder> --target tavimo")
endif()

# The nearest folder of the destination that exists already is where the first copy writes.
set(destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
while(NOT destination STREQUAL "" AND NOT EXISTS "${destination}")
  get_filename_component(destination "${destination}" DIRECTORY)
endwhile()
if(destination STREQUAL "")
  set(destination .)
endif()
execute_process(COMMAND test -w "${destination}" RESULT_VARIABLE not_writable)
if(not_writable)
  message(FATAL_ERROR "Nothing was installed: ${destination} is not writable. Install as root "
    "(sudo cmake --install ...), or for yourself alone with --prefix ~/.local")
endif()
