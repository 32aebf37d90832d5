#!/usr/bin/env python3
"""Rewrites a package archive (.tar.gz, .zip or .deb) in its one canonical
form, so that the same files give the same bytes whoever packs them,
wherever, and whenever.

    canonical_archive.py ARCHIVE [EPOCH]

CPack's archive generators add the members in the order that the file system
lists them, and the .tar.gz records the packer's user and group (the .zip its
numbers too). Every generator also takes each member's permissions from the
files it packs, and so from the packer's umask: a folder that the install
made on its way is 0700 under umask 077, 0775 under 002, and the .deb's own
members (its ar headers) follow the umask as well. Here every member keeps
its name, contents and kind, and
- the members are in the byte order of their names (a folder before what it
  holds);
- each has the permissions a distribution gives: 0755 for a folder and for a
  file that its owner may run, 0644 for any other file;
- each is owned by root (0/0; user and group "root" in the .tar.gz; no
  owners and no extra fields in the .zip);
- each is dated EPOCH (seconds since 1970, UTC), where given: the
  SOURCE_DATE_EPOCH of the build; without it each keeps its time;
- the gzip stream carries no name and no time.
A .deb keeps its three members in their order (debian-binary, then the
control and data archives), each rewritten so, under an ar header owned by
root with mode 0644.

The archive is replaced only once the new one is written whole: a failure
leaves it as it was, and exits with status 1 and a line on standard error.
"""

import gzip
import io
import os
import stat
import sys
import tarfile
import tempfile
import time
import zipfile


def canonical_mode(is_folder, mode):
    """The permissions that a member of the kind is_folder, found with mode,
    has in every package: 0755 for a folder or a file its owner may run, 0644
    for any other file."""
    return 0o755 if is_folder or mode & stat.S_IXUSR else 0o644


def canonical_tar_gz(source, target, epoch):
    """Writes the members of the .tar.gz read from source (a binary file) into
    target (a binary file) in canonical form."""
    with tarfile.open(fileobj=source, mode="r:gz") as archive_in:
        members = sorted(archive_in.getmembers(), key=lambda member: member.name.encode())
        with gzip.GzipFile(filename="", mode="wb", fileobj=target, mtime=0, compresslevel=9) as compressed:
            with tarfile.open(fileobj=compressed, mode="w", format=tarfile.GNU_FORMAT) as archive:
                for member in members:
                    member.uid = member.gid = 0
                    member.uname = member.gname = "root"
                    if member.isdir() or member.isfile():
                        member.mode = canonical_mode(member.isdir(), member.mode)
                    if epoch is not None:
                        member.mtime = epoch
                    contents = archive_in.extractfile(member) if member.isfile() else None
                    archive.addfile(member, contents)


def canonical_zip(source, target, epoch):
    """Writes the members of the .zip read from source (a binary file) into
    target (a binary file) in canonical form."""
    with zipfile.ZipFile(source) as archive_in:
        members = sorted(archive_in.infolist(), key=lambda member: member.filename.encode())
        with zipfile.ZipFile(target, "w") as archive:
            for member in members:
                # A .zip holds local times without a zone: UTC's, as every
                # reproducible build writes them. Its dates begin in 1980.
                date = time.gmtime(max(epoch, 315532800))[:6] if epoch is not None else member.date_time
                canonical = zipfile.ZipInfo(member.filename, date_time=date)
                canonical.create_system = 3  # Unix: external_attr holds the permissions
                # The high half is the Unix mode, the low one the MS-DOS
                # attributes (a folder's bit among them), which are kept.
                unix_mode = member.external_attr >> 16
                mode = stat.S_IFMT(unix_mode) | canonical_mode(member.is_dir(), unix_mode)
                canonical.external_attr = (mode << 16) | (member.external_attr & 0xFFFF)
                canonical.compress_type = zipfile.ZIP_STORED if member.is_dir() else zipfile.ZIP_DEFLATED
                archive.writestr(canonical, archive_in.read(member), compresslevel=9)


def canonical_deb(source, target, epoch):
    """Writes the .deb read from source (a binary file) into target (a binary
    file) in canonical form. Raises ValueError for a file that is no .deb
    (an ar archive) or holds a member other than the three it may."""
    data = source.read()
    if not data.startswith(b"!<arch>\n"):
        raise ValueError("no ar archive, as a .deb is")
    target.write(b"!<arch>\n")
    offset = 8
    while offset < len(data):
        header = data[offset:offset + 60]
        if len(header) != 60 or header[58:60] != b"`\n":
            raise ValueError(f"a damaged ar header at offset {offset}")
        name = header[0:16].decode("ascii").rstrip(" ")
        size = int(header[48:58].decode("ascii"))
        contents = data[offset + 60:offset + 60 + size]
        offset += 60 + size + size % 2
        if name in ("control.tar.gz", "data.tar.gz"):
            rewritten = io.BytesIO()
            canonical_tar_gz(io.BytesIO(contents), rewritten, epoch)
            contents = rewritten.getvalue()
        elif name != "debian-binary":
            raise ValueError(f"a member {name} that this rewrite does not know")
        mtime = epoch if epoch is not None else int(header[16:28].decode("ascii"))
        target.write(f"{name:<16}{mtime:<12}{0:<6}{0:<6}{0o100644:<8o}{len(contents):<10}`\n".encode("ascii"))
        target.write(contents)
        if len(contents) % 2:
            target.write(b"\n")


def main(arguments):
    if len(arguments) not in (2, 3):
        print("usage: canonical_archive.py ARCHIVE [EPOCH]", file=sys.stderr)
        return 2
    path = arguments[1]
    epoch_text = arguments[2] if len(arguments) == 3 else ""
    if epoch_text != "" and not epoch_text.isdigit():
        print(f"canonical_archive.py: the date '{epoch_text}' (SOURCE_DATE_EPOCH) is not a number of "
              "seconds since 1970", file=sys.stderr)
        return 1
    epoch = int(epoch_text) if epoch_text != "" else None
    if path.endswith(".tar.gz"):
        rewrite = canonical_tar_gz
    elif path.endswith(".zip"):
        rewrite = canonical_zip
    elif path.endswith(".deb"):
        rewrite = canonical_deb
    else:
        print(f"canonical_archive.py: {path}: neither a .tar.gz, a .zip nor a .deb", file=sys.stderr)
        return 1
    directory = os.path.dirname(os.path.abspath(path))
    descriptor, temporary = tempfile.mkstemp(prefix=".canonical-", dir=directory)
    try:
        with os.fdopen(descriptor, "wb") as target, open(path, "rb") as source:
            rewrite(source, target, epoch)
        os.chmod(temporary, os.stat(path).st_mode & 0o777)
        os.replace(temporary, path)
    except (OSError, tarfile.TarError, zipfile.BadZipFile, EOFError, ValueError) as error:
        os.unlink(temporary)
        print(f"canonical_archive.py: {path}: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
