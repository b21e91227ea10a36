// Looks up sections in fuzzed executable images. Raw bytes seldom pass the ELF header, so the
// first byte also lets the rest flip bytes of a small valid image, and picks the name looked for.
#include <elf.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/mac/bundle/embedded_section.h"

namespace {

// An ELF image with a name table and one "__info_plist" section.
const std::string& ValidImage() {
  static const std::string* image = [] {
    const std::string names = std::string("\0.shstrtab\0__info_plist\0", 24);
    const std::string data = "<plist/>";
    Elf64_Ehdr header = {};
    std::memcpy(header.e_ident, ELFMAG, SELFMAG);
    header.e_ident[EI_CLASS] = ELFCLASS64;
    header.e_ident[EI_DATA] = ELFDATA2LSB;
    header.e_ident[EI_VERSION] = EV_CURRENT;
    header.e_type = ET_EXEC;
    header.e_ehsize = sizeof(Elf64_Ehdr);
    header.e_shentsize = sizeof(Elf64_Shdr);
    header.e_shnum = 3;
    header.e_shstrndx = 1;
    const uint64_t names_offset = sizeof(Elf64_Ehdr);
    const uint64_t data_offset = names_offset + names.size();
    header.e_shoff = data_offset + data.size();
    Elf64_Shdr sections[3] = {};
    sections[1].sh_name = 1;
    sections[1].sh_type = SHT_STRTAB;
    sections[1].sh_offset = names_offset;
    sections[1].sh_size = names.size();
    sections[2].sh_name = 11;
    sections[2].sh_type = SHT_PROGBITS;
    sections[2].sh_offset = data_offset;
    sections[2].sh_size = data.size();
    auto* result = new std::string(reinterpret_cast<const char*>(&header), sizeof(header));
    result->append(names).append(data);
    result->append(reinterpret_cast<const char*>(sections), sizeof(sections));
    return result;
  }();
  return *image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0)
    return 0;
  static constexpr std::string_view kNames[] = {"__info_plist", "__launchd_plist", ".shstrtab",
                                                ""};
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string image;
  if (data[0] & 1) {
    image = ValidImage();
    for (size_t i = 0; i + 1 < rest.size(); i += 2)
      image[static_cast<unsigned char>(rest[i]) % image.size()] ^= rest[i + 1];
  } else {
    image = rest;
  }
  const std::optional<std::string_view> section =
      mac::FindSectionInImage(image, kNames[(data[0] >> 1) % 4]);
  if (section && (section->data() < image.data() ||
                  section->data() + section->size() > image.data() + image.size())) {
    __builtin_trap();
  }
  return 0;
}
