# cmake -DINPUT=file.json -DOUTPUT=file.cpp -DNAME=kSomethingJson -P embed_text.cmake
# Writes design::<NAME>, the file's text, as a raw string literal.
if(NOT DEFINED NAME)
    message(FATAL_ERROR "embed_text.cmake needs -DNAME=<the variable's name>")
endif()
file(READ ${INPUT} text)
string(FIND "${text}" ")json\"" clash)
if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${INPUT} contains the raw string's delimiter )json\"")
endif()
file(WRITE ${OUTPUT}.tmp "// Generated from ${INPUT}; edit that file.\n"
    "namespace design {\n"
    "extern const char* const ${NAME};\n"
    "const char* const ${NAME} = R\"json(${text})json\";\n"
    "} // namespace design\n")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
