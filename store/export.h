/*
 * export.h - marks the library's public entry points. The shared library
 * is built with hidden visibility; only functions marked here, and named in
 * the linker's export list, leave it. Windows takes its exports from the
 * module-definition file instead, so the mark is empty there.
 */
#ifndef KOVANE_EXPORT_H
#define KOVANE_EXPORT_H

#if defined(__GNUC__) && !defined(_WIN32) && !defined(__OS2__)
#define KOVANE_EXPORT __attribute__((visibility("default")))
#else
#define KOVANE_EXPORT
#endif

#ifndef KOVANE_API
#define KOVANE_API KOVANE_EXPORT
#endif

#endif /* KOVANE_EXPORT_H */
