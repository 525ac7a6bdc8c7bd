/* What the benchmark's jobs do to one name, shared by its C loops. The files of a job are named
 * "File0000001.TXT" ... (lower: every name lower-cased) or "f0000001.txt" ... (shift: each number
 * one up; reverse: number k becomes count + 1 - k). */
#ifndef RENAME_JOBS_H
#define RENAME_JOBS_H

#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum job { JOB_LOWER, JOB_SHIFT, JOB_REVERSE };

static int parse_job(const char* text, enum job* job) {
    if (strcmp(text, "lower") == 0) {
        *job = JOB_LOWER;
    } else if (strcmp(text, "shift") == 0) {
        *job = JOB_SHIFT;
    } else if (strcmp(text, "reverse") == 0) {
        *job = JOB_REVERSE;
    } else {
        return 0;
    }
    return 1;
}

/* The number of a renumbering job's name "f0000001.txt". */
static long name_number(const char* name) {
    return strtol(name + 1, NULL, 10);
}

/* The new name of `name` among `count` files. */
static void new_name(enum job job, const char* name, size_t count, char* out, size_t size) {
    if (job == JOB_LOWER) {
        snprintf(out, size, "%s", name);
        for (char* p = out; *p; ++p) {
            if (*p >= 'A' && *p <= 'Z') {
                *p = (char)(*p + 32);
            }
        }
        return;
    }
    const long k = name_number(name);
    snprintf(out, size, "f%07ld.txt", job == JOB_SHIFT ? k + 1 : (long)count + 1 - k);
}

/* The names of the files of a folder (not starting with "."), in the order readdir gives them. */
static char** folder_names(const char* folder, size_t* count) {
    DIR* dir = opendir(folder);
    if (!dir) {
        perror(folder);
        exit(1);
    }
    size_t capacity = 1024;
    char** names = malloc(capacity * sizeof *names);
    *count = 0;
    struct dirent* e;
    while ((e = readdir(dir)) != NULL) {
        if (e->d_name[0] == '.') {
            continue;
        }
        if (*count == capacity) {
            capacity *= 2;
            names = realloc(names, capacity * sizeof *names);
        }
        names[(*count)++] = strdup(e->d_name);
    }
    closedir(dir);
    return names;
}

#endif
