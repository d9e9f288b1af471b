// The loader's tables of a native build (dl_iterate_phdr) and each module's ELF notes.
#include <elf.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "engine/platform/os/loaded_modules.h"

namespace eng::os {
namespace {

// Handed through dl_iterate_phdr's data pointer from one AddModule call to the next; count is also
// the index of the next free slot.
struct Reading {
    LoadedModule* out;
    size_t capacity;
    size_t count;
};

// strncpy writes no terminator when the source fills the space, hence the last byte set by hand; a
// longer path is cut to 255 characters.
void CopyPath(char* to, const char* from) {
    std::strncpy(to, from, LoadedModule::kPathSize - 1);
    to[LoadedModule::kPathSize - 1] = '\0';
}

// The GNU build id among the notes of one PT_NOTE segment.
bool ReadBuildId(const char* notes, size_t size, char* hex) {
    static const char digits[] = "0123456789abcdef";
    size_t at = 0;
    while (at + sizeof(ElfW(Nhdr)) <= size) {
        ElfW(Nhdr) header;
        std::memcpy(&header, notes + at, sizeof header);
        const size_t nameAt = at + sizeof header;
        // Name and descriptor are each padded to four bytes: from offset 0, a 4-byte name and a
        // 20-byte id put the descriptor at 16 and the next note at 36.
        const size_t descAt = nameAt + ((header.n_namesz + 3u) & ~3u);
        const size_t next = descAt + ((header.n_descsz + 3u) & ~3u);
        if (next > size) return false;
        if (header.n_type == NT_GNU_BUILD_ID && header.n_namesz == 4 &&
            std::memcmp(notes + nameAt, "GNU", 4) == 0) {
            // Each byte takes two hex digits, so at most 32 bytes fit; a 20-byte id gives 40
            // digits.
            const size_t bytes = std::min<size_t>(header.n_descsz, LoadedModule::kBuildIdSize / 2);
            const auto* id = reinterpret_cast<const unsigned char*>(notes + descAt);
            for (size_t i = 0; i < bytes; ++i) {
                hex[2 * i] = digits[id[i] >> 4];
                hex[2 * i + 1] = digits[id[i] & 15];
            }
            hex[2 * bytes] = '\0';
            return true;
        }
        at = next;
    }
    return false;
}

int AddModule(dl_phdr_info* info, size_t, void* data) {
    auto& reading = *static_cast<Reading*>(data);
    // A non-zero return ends the walk: modules past the capacity are left out.
    if (reading.count == reading.capacity) return 1;
    LoadedModule& module = reading.out[reading.count];
    module = LoadedModule{};
    module.bias = info->dlpi_addr;
    bool mapped = false;
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        const uintptr_t at = info->dlpi_addr + segment.p_vaddr;
        if (segment.p_type == PT_LOAD) {
            // The first PT_LOAD sets both ends and later ones only widen them, so gaps between
            // segments count as inside the module.
            if (!mapped || at < module.start) module.start = at;
            if (!mapped || at + segment.p_memsz > module.end) module.end = at + segment.p_memsz;
            mapped = true;
        } else if (segment.p_type == PT_NOTE && module.buildId[0] == '\0') {
            ReadBuildId(reinterpret_cast<const char*>(at), segment.p_memsz, module.buildId);
        }
    }
    // Without a loaded segment the slot is not counted, and the next module overwrites it.
    if (!mapped) return 0;
    if (info->dlpi_name && info->dlpi_name[0] != '\0') {
        CopyPath(module.path, info->dlpi_name);
    } else if (reading.count == 0) {
        // The executable comes first and has no name of its own in the list.
        const ssize_t n = ::readlink("/proc/self/exe", module.path, LoadedModule::kPathSize - 1);
        // readlink writes no terminator; its failure (-1) leaves the path empty.
        module.path[n > 0 ? n : 0] = '\0';
    }
    ++reading.count;
    return 0;
}
}  // namespace

size_t ReadLoadedModules(LoadedModule* out, size_t capacity) {
    Reading reading{out, capacity, 0};
    ::dl_iterate_phdr(AddModule, &reading);
    return reading.count;
}

}  // namespace eng::os
