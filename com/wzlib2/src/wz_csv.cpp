/*
 * Splits comma-separated text into cells and passes them one at a time to a callback with row,
 * column and an end-of-row flag. All cells share one buffer, so the text must be copied to outlive
 * the call. A nonzero result from the callback stops the scan and is returned.
 */
#include "wz_csv.h"

#include "wz_bom.h"

namespace wz
{
namespace csv
{

int scan(FILE* fp, cell_fn cell, void* user)
{
    if (!fp || !cell)
        return -1;
    bom_reader in(fp);
    char text[kCell];
    size_t n = 0;
    bool quoted = false;
    int row = 0;
    int col = 0;
    // Cells longer than the buffer are cut, with a byte kept for the terminator.
    auto store = [&](int c) {
        if (n < kCell - 1)
            text[n++] = static_cast<char>(c);
    };

    int c = in.get();
    while (c != EOF)
    {
        if (c == '"')
        {
            int d = in.get();
            if (d == EOF)
                break; // the last row is still handed over below
            // A doubled quote stands for one literal quote and leaves the quoted state alone.
            if (d == '"')
            {
                store('"');
                c = in.get();
                continue;
            }
            quoted = !quoted;
            // The character read ahead becomes the current one, so it is not lost.
            c = d;
            continue;
        }
        if (c == ',' && !quoted)
        {
            text[n] = '\0';
            if (int r = cell(user, row, col, text, false))
                return r;
            n = 0;
            ++col;
        }
        else if (c == '\n')
        {
            text[n] = '\0';
            if (int r = cell(user, row, col, text, true))
                return r;
            n = 0;
            col = 0;
            ++row;
        }
        else if (c != '\t' && c != '\r')
        {
            store(c);
        }
        c = in.get();
    }
    text[n] = '\0';
    return cell(user, row, col, text, true);
}

} // namespace csv
} // namespace wz
