/* The floor of a run that knows its plan: every file renamed once, directly, relative to the
 * folder's descriptor, in an order that finds each new name free (a shift from the highest
 * number down); a reversed numbering swaps each pair through one temporary name (1.5 renames a
 * file). No stat, no journal.
 *   rename_once FOLDER [lower|shift|reverse]      (default: lower; see rename_jobs.h) */
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include "rename_jobs.h"

static int by_number_down(const void* a, const void* b) {
    const long x = name_number(*(char* const*)a);
    const long y = name_number(*(char* const*)b);
    return x < y ? 1 : x > y ? -1 : 0;
}

int main(int argc, char** argv) {
    enum job job = JOB_LOWER;
    if (argc < 2 || argc > 3 || (argc == 3 && !parse_job(argv[2], &job))) {
        fprintf(stderr, "usage: rename_once FOLDER [lower|shift|reverse]\n");
        return 2;
    }
    size_t count = 0;
    char** names = folder_names(argv[1], &count);
    const int dir = open(argv[1], O_RDONLY | O_DIRECTORY);
    if (dir < 0) {
        perror(argv[1]);
        return 1;
    }
    char name[4096];
    if (job == JOB_LOWER) {
        for (size_t i = 0; i < count; ++i) {
            new_name(job, names[i], count, name, sizeof name);
            renameat(dir, names[i], dir, name);
        }
    } else if (job == JOB_SHIFT) {
        qsort(names, count, sizeof *names, by_number_down);
        for (size_t i = 0; i < count; ++i) {
            new_name(job, names[i], count, name, sizeof name);
            renameat(dir, names[i], dir, name);
        }
    } else {
        for (size_t i = 0; i < count; ++i) {
            new_name(job, names[i], count, name, sizeof name);
            if (name_number(names[i]) < name_number(name)) {
                renameat(dir, names[i], dir, "_swap_");
                renameat(dir, name, dir, names[i]);
                renameat(dir, "_swap_", dir, name);
            }
        }
    }
    close(dir);
    printf("%zu\n", count);
    return 0;
}
