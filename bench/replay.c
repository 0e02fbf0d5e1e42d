/* The floor of a run: the opens, reads, writes and closes that a recorded
 * run made, made again with nothing in between. Reads the list written by
 * floor_run.py, all of it before the first call, then makes the calls:
 * packed (--packed FILE), or as text, one call a line ("o FD W|R PATH",
 * "r FD SIZE", "w FD SIZE", "c FD"), whose parsing the floor then holds.
 * The packed floor can also touch a working set after each call
 * (--packed FILE --touch LINES KIB): LINES cache lines of KIB kibibytes,
 * taken in turn, read and written, as a program that comes back to its
 * data after each call does; what that costs beside the plain floor tells
 * how much of a run's time above the floor is the return to cold data. */
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { kMostFiles = 64, kMostBlock = 1 << 16 };

struct call {
  char op;
  int fd;
  long size;
  int writes;
  char path[256];
};

static int file_of[kMostFiles]; /* the recorded descriptor's own here */
static unsigned char block[kMostBlock];

/* The working set that --touch comes back to: lines of it in turn, so
 * that a set larger than the caches meets each line cold. */
static unsigned char* touched;
static size_t touched_lines, touch_lines, next_line;

static void touch(void) {
  for (size_t i = 0; i < touch_lines; ++i) {
    touched[next_line * 64] += 1;
    next_line = next_line + 1 == touched_lines ? 0 : next_line + 1;
  }
}

static int mapped(int fd) { return fd >= 0 && fd < kMostFiles ? file_of[fd] : -1; }

static void make(const struct call* c) {
  switch (c->op) {
    case 'o':
      file_of[c->fd] =
          c->writes ? open(c->path, O_WRONLY | O_CREAT | O_TRUNC, 0644) : open(c->path, O_RDONLY);
      break;
    case 'r':
      if (read(mapped(c->fd), block, (size_t)c->size) < 0) exit(3);
      break;
    case 'w':
      if (write(mapped(c->fd), block, (size_t)c->size) != c->size) exit(4);
      break;
    case 'c':
      close(mapped(c->fd));
      break;
  }
  if (touched != NULL) touch();
}

/* The packed list that floor_run.py also writes: a 4-byte count, then 9
 * bytes a call (kind, descriptor, size: for an open, the index of its
 * path), then the paths, each ended by a NUL. It is taken in one read, so
 * that the floor holds no parsing of its own. */
static int replay_packed(const char* name) {
  int fd = open(name, O_RDONLY);
  off_t length = fd < 0 ? -1 : lseek(fd, 0, SEEK_END);
  if (length < 4 || lseek(fd, 0, SEEK_SET) != 0) return 2;
  unsigned char* bytes = malloc((size_t)length);
  if (bytes == NULL || read(fd, bytes, (size_t)length) != length) return 2;
  close(fd);
  uint32_t count;
  memcpy(&count, bytes, 4);
  const unsigned char* at = bytes + 4;
  const char* paths[kMostFiles * 4];
  size_t path_count = 0;
  for (const char* p = (const char*)(bytes + 4 + 9 * (size_t)count); p < (const char*)bytes + length;
       p += strlen(p) + 1) {
    if (path_count < sizeof paths / sizeof *paths) paths[path_count++] = p;
  }
  for (int f = 0; f < kMostFiles; ++f) file_of[f] = f;
  for (uint32_t i = 0; i < count; ++i, at += 9) {
    struct call c = {(char)at[0], 0, 0, 0, {0}};
    int32_t fields[2];
    memcpy(fields, at + 1, sizeof fields);
    c.fd = fields[0];
    c.size = fields[1];
    if (c.fd < 0 || c.fd >= kMostFiles) return 2;
    if (c.op == 'o' || c.op == 'O') {
      if ((size_t)c.size >= path_count) return 2;
      c.writes = c.op == 'O';
      c.op = 'o';
      strncpy(c.path, paths[c.size], sizeof c.path - 1);
    }
    make(&c);
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 6 && strcmp(argv[1], "--packed") == 0 && strcmp(argv[3], "--touch") == 0) {
    touch_lines = strtoul(argv[4], NULL, 10);
    touched_lines = strtoul(argv[5], NULL, 10) * 1024 / 64;
    if (touched_lines == 0 || (touched = calloc(touched_lines, 64)) == NULL) return 2;
    return replay_packed(argv[2]);
  }
  if (argc == 3 && strcmp(argv[1], "--packed") == 0) return replay_packed(argv[2]);
  if (argc != 2) return 2;
  FILE* list = fopen(argv[1], "r");
  if (list == NULL) return 2;
  size_t count = 0, room = 1024;
  struct call* calls = malloc(room * sizeof *calls);
  char line[512];
  while (calls != NULL && fgets(line, sizeof line, list) != NULL) {
    struct call* c = &calls[count];
    char mode = 0;
    memset(c, 0, sizeof *c);
    c->op = line[0];
    if (c->op == 'o' && sscanf(line + 1, "%d %c %255[^\n]", &c->fd, &mode, c->path) != 3) return 2;
    if ((c->op == 'r' || c->op == 'w') && sscanf(line + 1, "%d %ld", &c->fd, &c->size) != 2) return 2;
    if (c->op == 'c' && sscanf(line + 1, "%d", &c->fd) != 1) return 2;
    if (c->fd < 0 || c->fd >= kMostFiles || c->size > kMostBlock) return 2;
    c->writes = mode == 'W';
    if (++count == room) calls = realloc(calls, (room *= 2) * sizeof *calls);
  }
  fclose(list);
  if (calls == NULL) return 2;
  for (int fd = 0; fd < kMostFiles; ++fd) file_of[fd] = fd;
  for (size_t i = 0; i < count; ++i) make(&calls[i]);
  return 0;
}
