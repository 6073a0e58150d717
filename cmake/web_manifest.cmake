# Writes tapworks_files.json beside the page: size and SHA-256 of what the page downloads, so
# a missing or damaged file is named on the page instead of failing somewhere inside.
# cmake -DOUT=<dir> -P web_manifest.cmake
set(entries "")
foreach(name tapworks.wasm tapworks.data)
    file(SIZE "${OUT}/${name}" size)
    file(SHA256 "${OUT}/${name}" sum)
    list(APPEND entries "  \"${name}\": {\"size\": ${size}, \"sha256\": \"${sum}\"}")
endforeach()
list(JOIN entries ",\n" body)
file(WRITE "${OUT}/tapworks_files.json" "{\n${body}\n}\n")
