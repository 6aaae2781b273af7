# Files of this folder, for kestrune_core and kestrune_app.
