// CSV scanner: hands every cell to a callback with its row and column.
#pragma once

#include <stdio.h>

namespace wz
{
namespace csv
{

constexpr size_t kCell = 4096;

// A nonzero result stops the scan and becomes its result.
using cell_fn = int (*)(void* user, int row, int col, const char* text, bool end_of_row);

// -1 when fp is null; otherwise the result of the callback that stopped the
// scan, or of the last one, made for the cell open at the end of the file.
int scan(FILE* fp, cell_fn cell, void* user);

} // namespace csv
} // namespace wz
