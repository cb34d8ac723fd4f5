# Writes OUTPUT, a C++ source defining tintwell::web::kShippedPalettes from the .fad files in
# FOLDER, sorted by name, each file's bytes as a string literal.
# cmake -DFOLDER=<fades> -DOUTPUT=<file.cpp> -P embed_palettes.cmake
file(GLOB files LIST_DIRECTORIES false RELATIVE ${FOLDER} ${FOLDER}/*.fad)
list(SORT files)
set(rows "")
foreach(file IN LISTS files)
  file(READ ${FOLDER}/${file} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
  string(REGEX REPLACE "\\.fad$" "" name ${file})
  string(APPEND rows "    {\"${name}\", std::string_view(\"${escaped}\", sizeof \"${escaped}\" - 1)},\n")
endforeach()
file(WRITE ${OUTPUT}.new
  "// Made by web/embed_palettes.cmake from fades/*.fad: do not edit.\n"
  "#include \"web/shipped_palettes.h\"\n\n"
  "namespace tintwell::web {\nnamespace {\n\n"
  "constexpr ShippedPalette kPalettes[] = {\n${rows}};\n\n"
  "}  // namespace\n\n"
  "const std::span<const ShippedPalette> kShippedPalettes = kPalettes;\n\n"
  "}  // namespace tintwell::web\n")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
