#include "registry/CRegistryAccess.h"

#include <optional>

#include "output/AsciiCase.h"

namespace linkrake {
namespace {

// Stored values are C strings: whatever follows a NUL byte is not part of the text.
std::string_view UntilNul(std::string_view text) { return text.substr(0, text.find('\0')); }

}  // namespace

CRegistryAccess::CRegistryAccess(SettingsStore store) : store_(std::move(store)) {}

CRegistryAccess::~CRegistryAccess() = default;

SettingsStore& CRegistryAccess::StoreFor(RegistryRoot /*root*/) { return store_; }

bool CRegistryAccess::KeyExists(RegistryRoot root, std::string path) {
  return StoreFor(root).KeyExists(path);
}

bool CRegistryAccess::ValueEquals(RegistryRoot root, std::string path, std::string name,
                                  std::string text, bool caseSensitive) {
  const std::optional<std::string> stored = StoreFor(root).ReadValue(path, name);
  if (!stored) {
    return false;
  }
  const std::string_view storedText = UntilNul(*stored);
  return caseSensitive ? storedText == text : EqualsIgnoringAsciiCase(storedText, text);
}

std::string CRegistryAccess::ReadStringValue(RegistryRoot root, std::string path,
                                             std::string name) {
  const std::optional<std::string> stored = StoreFor(root).ReadValue(path, name);
  return stored ? std::string(UntilNul(*stored)) : std::string(kUnreadable);
}

bool CRegistryAccess::WriteStringValue(RegistryRoot root, std::string path, std::string name,
                                       std::string text) {
  return StoreFor(root).WriteValue(path, name, UntilNul(text));
}

}  // namespace linkrake
