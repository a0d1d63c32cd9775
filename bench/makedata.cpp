// Writes a data file of made-up localities: makedata FILE RECORDS.
#include "benchdata.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FILE RECORDS\n", argv[0]);
        return 2;
    }
    bench::WriteLocalityFile(argv[1], static_cast<std::size_t>(std::strtoull(argv[2], nullptr, 10)));
    return 0;
}
