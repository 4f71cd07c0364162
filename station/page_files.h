#pragma once
// The operator's page, compiled into the program from station/page/ (made by
// station/embed_page.cmake at build time): nothing is fetched from anywhere else.

#include <span>
#include <string_view>

namespace fancfg::station {

struct PageFile {
    std::string_view path;  // "/station.js"; the page itself is "/index.html"
    std::string_view contentType;
    std::string_view body;
};

std::span<const PageFile> PageFiles();

// The file served at `path`; null when there is none.
const PageFile* FindPageFile(std::string_view path);

}  // namespace fancfg::station
