/* The floor a batch run is measured against: for every file of a folder, the two renames of a
 * run through temporary names and one stat, in a plain C loop. */
#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: rename_loop FOLDER\n");
        return 2;
    }
    const char* folder = argv[1];
    DIR* dir = opendir(folder);
    if (!dir) {
        perror(folder);
        return 1;
    }
    size_t count = 0, capacity = 1024;
    char** names = malloc(capacity * sizeof *names);
    struct dirent* e;
    while ((e = readdir(dir)) != NULL) {
        if (e->d_name[0] == '.') {
            continue;
        }
        if (count == capacity) {
            capacity *= 2;
            names = realloc(names, capacity * sizeof *names);
        }
        names[count++] = strdup(e->d_name);
    }
    closedir(dir);
    char from[4096], tmp[4096], to[4096];
    struct stat st;
    for (size_t i = 0; i < count; ++i) {
        snprintf(from, sizeof from, "%s/%s", folder, names[i]);
        snprintf(tmp, sizeof tmp, "%s/_tmp_out_%s", folder, names[i]);
        rename(from, tmp);
    }
    for (size_t i = 0; i < count; ++i) {
        snprintf(tmp, sizeof tmp, "%s/_tmp_out_%s", folder, names[i]);
        snprintf(to, sizeof to, "%s/%s", folder, names[i]);
        for (char* p = to + strlen(folder) + 1; *p; ++p) {
            if (*p >= 'A' && *p <= 'Z') {
                *p = (char)(*p + 32);
            }
        }
        if (stat(to, &st) == 0) {
            continue;
        }
        rename(tmp, to);
    }
    printf("%zu\n", count);
    return 0;
}
