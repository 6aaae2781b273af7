# The headless runner (kestrune-run) is added here; it links the core only.
