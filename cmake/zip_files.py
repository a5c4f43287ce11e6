# Usage: zip_files.py ARCHIVE FILE...
# Writes the files, deflated, into a new ZIP archive under the names given.
# The entries carry a fixed time and mode, so the same files
# always make the same bytes.
import sys
import zipfile

with zipfile.ZipFile(sys.argv[1], 'w') as archive:
    for name in sys.argv[2:]:
        with open(name, 'rb') as file:
            archive.writestr(zipfile.ZipInfo(name, (2020, 1, 1, 0, 0, 0)), file.read(), zipfile.ZIP_DEFLATED)
