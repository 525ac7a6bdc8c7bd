/* The floor a run through temporary names is measured against: for every file of a folder, the
 * two renames of a run through temporary names and one stat of the new name, in a plain C loop
 * on absolute paths.
 *   rename_loop FOLDER [lower|shift|reverse]      (default: lower; see rename_jobs.h) */
#include <dirent.h>
#include <sys/stat.h>

#include "rename_jobs.h"

int main(int argc, char** argv) {
    enum job job = JOB_LOWER;
    if (argc < 2 || argc > 3 || (argc == 3 && !parse_job(argv[2], &job))) {
        fprintf(stderr, "usage: rename_loop FOLDER [lower|shift|reverse]\n");
        return 2;
    }
    const char* folder = argv[1];
    size_t count = 0;
    char** names = folder_names(folder, &count);
    char from[4096], tmp[4096], to[4096], name[4096];
    struct stat st;
    for (size_t i = 0; i < count; ++i) {
        snprintf(from, sizeof from, "%s/%s", folder, names[i]);
        snprintf(tmp, sizeof tmp, "%s/_tmp_out_%s", folder, names[i]);
        rename(from, tmp);
    }
    for (size_t i = 0; i < count; ++i) {
        snprintf(tmp, sizeof tmp, "%s/_tmp_out_%s", folder, names[i]);
        new_name(job, names[i], count, name, sizeof name);
        snprintf(to, sizeof to, "%s/%s", folder, name);
        if (stat(to, &st) == 0) {
            continue;
        }
        rename(tmp, to);
    }
    printf("%zu\n", count);
    return 0;
}
