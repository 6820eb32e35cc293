// Virtual memory in the reserve-then-commit style: address space is reserved
// without backing, then committed (made readable and writable) in pieces.
// Reserved but uncommitted pages fault on access. A commit is charged against
// the system's commit limit, so under strict overcommit it can fail where a
// plain mapping would not.
#pragma once

#include <cstddef>

// The size of one page.
size_t VmemPageSize();

// The alignment and size step of reservations. Mappings are placed at page
// boundaries, so this equals the page size.
size_t VmemAllocationGranularity();

// Reserves size bytes of address space (rounded up to whole pages), not
// accessible until committed. nullptr for a size of 0 or when the address
// space cannot be had. The range is returned with VmemRelease.
[[nodiscard]] void* VmemReserve(size_t size);

// Commits every page touched by [addr, addr + size) read-write. Committing an
// already committed page keeps its contents. False when size is 0 or the
// system refuses.
[[nodiscard]] bool VmemCommit(void* addr, size_t size);

// Returns every page touched by [addr, addr + size) to the reserved state; the
// contents are discarded and read as zero after the next commit.
bool VmemDecommit(void* addr, size_t size);

// Releases a range reserved by VmemReserve, with the size given there.
bool VmemRelease(void* addr, size_t size);

// Faults in, for writing, every page of [addr, addr + size) of memory the
// process holds read-write, in one call instead of a fault per page; the
// contents stay as they are. False when addr is not on a page, size is 0 or
// the system cannot (the pages then fault in as they are first written).
bool VmemPrefault(void* addr, size_t size);

// The size of the system's large pages (transparent huge pages), or 0 when
// it has none.
size_t VmemLargePageSize();

// Asks that the whole large pages inside [addr, addr + size) be backed by
// large pages when they are first touched, so that filling a large buffer
// takes one fault per large page instead of one per page. The contents stay
// as they are; the part outside whole large pages is left alone, so the
// memory the process holds does not grow. False when nothing was advised
// (no large pages, or no whole large page in the range).
bool VmemAdviseLargePages(void* addr, size_t size);
