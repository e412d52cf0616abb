/*
 * Reads the running program's own build id from its loaded ELF headers as lowercase hexadecimal
 * text. OwnBuildId passes an empty string through dl_iterate_phdr, and the callback appends the
 * digits to it, so without the note it stays empty.
 */
#include "engine/BuildId.h"

#include <elf.h>
#include <link.h>

#include <cstring>

namespace engine {

namespace {

// Searches the notes of the first object dl_iterate_phdr reports, the program itself.
int FromProgram(dl_phdr_info* info, std::size_t, void* data) {
    auto& id = *static_cast<std::string*>(data);
    static constexpr char HEX[] = "0123456789abcdef";
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_NOTE) {
            continue;
        }
        // The header holds a link-time address; adding the load base gives where the segment sits
        // in memory.
        const auto* at = reinterpret_cast<const unsigned char*>(info->dlpi_addr + header.p_vaddr);
        const unsigned char* end = at + header.p_memsz;
        while (at + sizeof(ElfW(Nhdr)) <= end) {
            ElfW(Nhdr) note;
            std::memcpy(&note, at, sizeof note);
            const unsigned char* name = at + sizeof note;
            // Name and description are each padded to a multiple of 4: size 5 takes 8 bytes, size
            // 20 takes 20.
            const unsigned char* desc = name + ((note.n_namesz + 3) & ~3u);
            const unsigned char* next = desc + ((note.n_descsz + 3) & ~3u);
            if (next > end) {
                break;
            }
            if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 &&
                std::memcmp(name, "GNU", 4) == 0) {
                for (std::size_t b = 0; b < note.n_descsz; ++b) {
                    id += HEX[desc[b] >> 4];
                    id += HEX[desc[b] & 0xf];
                }
                return 1;
            }
            at = next;
        }
    }
    return 1;  // only the program itself
}

}  // namespace

std::string OwnBuildId() {
    std::string id;
    dl_iterate_phdr(FromProgram, &id);
    return id;
}

}  // namespace engine
