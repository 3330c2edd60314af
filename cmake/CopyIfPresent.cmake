# cmake -DSOURCE=<file> -DDEST=<file> -P CopyIfPresent.cmake
# Copies an optional file (such as the npm-installed esbuild) keeping its mode.
if(EXISTS "${SOURCE}")
  get_filename_component(dest_dir "${DEST}" DIRECTORY)
  file(MAKE_DIRECTORY "${dest_dir}")
  file(COPY_FILE "${SOURCE}" "${DEST}" ONLY_IF_DIFFERENT)
endif()
