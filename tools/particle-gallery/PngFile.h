#pragma once
// Writes 8-bit RGB pixels (rows top to bottom) as a PNG file: every row
// filtered by its left neighbour and deflated at the highest level, no
// other chunks, so the same pixels always give the same bytes.
#include <string>
#include <vector>

bool WriteRgbPng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb);
