// Keeps a module that has no sources of its own yet a valid library.
