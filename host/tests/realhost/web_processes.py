"""The program's engine processes, as the memory test and the long-session benchmark read them: the
program, its web process and its network process, with their PSS and CPU time from /proc."""

import os

# /proc's process names are cut to 15 characters.
WEB_PROCESS = "WebKitWebProces"
NETWORK_PROCESS = "WebKitNetworkPr"


def program_pid(host):
    with open(host.pid_file, encoding="ascii") as recorded:
        return int(recorded.read())


def _stat(pid):
    with open(f"/proc/{pid}/stat", encoding="ascii") as stat:
        text = stat.read()
    return text[text.index("(") + 1:text.rindex(")")], text.rsplit(")", 1)[1].split()


def _children(pid):
    """(name, pid) of each process whose parent is `pid`."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            name, fields = _stat(entry)
        except OSError:
            continue
        if int(fields[1]) == pid:
            yield name, int(entry)


def children(pid):
    """{process name: pid} of the processes whose parent is `pid`."""
    return dict(_children(pid))


def children_named(pid, name):
    """Pids of every process of `name` whose parent is `pid` (the engine may keep more than one
    web process, such as a spare one beside the page's)."""
    return {child for child_name, child in _children(pid) if child_name == name}


def engine_processes(host):
    """{"program", "web", "network"}: pid of each."""
    program = program_pid(host)
    kids = children(program)
    return {"program": program, "web": kids[WEB_PROCESS], "network": kids[NETWORK_PROCESS]}


def pss_mb(pid):
    with open(f"/proc/{pid}/smaps_rollup", encoding="ascii") as rollup:
        for line in rollup:
            if line.startswith("Pss:"):
                return int(line.split()[1]) / 1024
    raise AssertionError(f"no PSS for process {pid}")


def cpu_seconds(pid):
    """User and system time the process has used so far."""
    fields = _stat(pid)[1]
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def copies_in_memory(pid, needle):
    """How often `needle` lies in the process's own writable memory (its anonymous and shared
    memory mappings). The engine's address space reservations of gigabytes are left out: reading
    them would make the process commit them."""
    found = 0
    with open(f"/proc/{pid}/maps", encoding="ascii") as maps, open(f"/proc/{pid}/mem", "rb", 0) as mem:
        for line in maps:
            fields = line.split()
            low, high = (int(end, 16) for end in fields[0].split("-"))
            backing = fields[5] if len(fields) > 5 else ""
            if not fields[1].startswith("rw") or high - low > 256 << 20 or backing.startswith("/"):
                continue
            try:
                mem.seek(low)
                found += mem.read(high - low).count(needle)
            except OSError:
                continue
    return found
