#!/usr/bin/env python3
"""Rewrites a package archive (.tar.gz or .zip) in its one canonical form, so
that the same files give the same bytes whoever packs them, wherever, and
whenever.

    canonical_archive.py ARCHIVE [EPOCH]

CPack's archive generators add the members in the order that the file system
lists them, and the .tar.gz records the packer's user and group (the .zip its
numbers too). Here every member keeps its name, contents and permissions, and
- the members are in the byte order of their names (a folder before what it
  holds);
- each is owned by root (0/0; user and group "root" in the .tar.gz; no
  owners and no extra fields in the .zip);
- each is dated EPOCH (seconds since 1970, UTC), where given: the
  SOURCE_DATE_EPOCH of the build; without it each keeps its time;
- the gzip stream carries no name and no time.

The archive is replaced only once the new one is written whole: a failure
leaves it as it was, and exits with status 1 and a line on standard error.
"""

import gzip
import os
import sys
import tarfile
import tempfile
import time
import zipfile


def canonical_tar_gz(source_path, target, epoch):
    """Writes the members of the .tar.gz at source_path into target (a binary
    file) in canonical form."""
    with tarfile.open(source_path, "r:gz") as source:
        members = sorted(source.getmembers(), key=lambda member: member.name.encode())
        with gzip.GzipFile(filename="", mode="wb", fileobj=target, mtime=0, compresslevel=9) as compressed:
            with tarfile.open(fileobj=compressed, mode="w", format=tarfile.GNU_FORMAT) as archive:
                for member in members:
                    member.uid = member.gid = 0
                    member.uname = member.gname = "root"
                    if epoch is not None:
                        member.mtime = epoch
                    contents = source.extractfile(member) if member.isfile() else None
                    archive.addfile(member, contents)


def canonical_zip(source_path, target, epoch):
    """Writes the members of the .zip at source_path into target (a binary
    file) in canonical form."""
    with zipfile.ZipFile(source_path) as source:
        members = sorted(source.infolist(), key=lambda member: member.filename.encode())
        with zipfile.ZipFile(target, "w") as archive:
            for member in members:
                # A .zip holds local times without a zone: UTC's, as every
                # reproducible build writes them. Its dates begin in 1980.
                date = time.gmtime(max(epoch, 315532800))[:6] if epoch is not None else member.date_time
                canonical = zipfile.ZipInfo(member.filename, date_time=date)
                canonical.create_system = 3  # Unix: external_attr holds the permissions
                canonical.external_attr = member.external_attr
                canonical.compress_type = zipfile.ZIP_STORED if member.is_dir() else zipfile.ZIP_DEFLATED
                archive.writestr(canonical, source.read(member), compresslevel=9)


def main(arguments):
    if len(arguments) not in (2, 3):
        print("usage: canonical_archive.py ARCHIVE [EPOCH]", file=sys.stderr)
        return 2
    path = arguments[1]
    epoch = int(arguments[2]) if len(arguments) == 3 and arguments[2] != "" else None
    if path.endswith(".tar.gz"):
        rewrite = canonical_tar_gz
    elif path.endswith(".zip"):
        rewrite = canonical_zip
    else:
        print(f"canonical_archive.py: {path}: neither a .tar.gz nor a .zip", file=sys.stderr)
        return 1
    directory = os.path.dirname(os.path.abspath(path))
    descriptor, temporary = tempfile.mkstemp(prefix=".canonical-", dir=directory)
    try:
        with os.fdopen(descriptor, "wb") as target:
            rewrite(path, target, epoch)
        os.chmod(temporary, os.stat(path).st_mode & 0o777)
        os.replace(temporary, path)
    except (OSError, tarfile.TarError, zipfile.BadZipFile, EOFError) as error:
        os.unlink(temporary)
        print(f"canonical_archive.py: {path}: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
