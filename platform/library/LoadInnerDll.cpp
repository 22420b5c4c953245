/*
 * Loads the device library and offers its exports through the InnerDll interface. The list
 * INNER_DLL_FUNCTIONS is expanded four times, into a pointer type, a pointer member, its
 * initialiser and a forwarding method for each function, so that the four cannot drift apart.
 * Binding happens entirely in the constructor: an object that exists has every pointer set.
 */
#include "platform/library/LoadInnerDll.h"

#include "platform/library/CallingConvention.h"

#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

#ifdef _WIN32
// "error N: <the system's text>", the text without its line end.
std::string DescribeWindowsError(DWORD Error) {
  // With ALLOCATE_BUFFER the system stores the address of its own buffer here, which is why the
  // address of text is passed and LocalFree has to follow.
  char* text = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, Error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string reason = length > 0 ? std::string(text, length) : std::string();
  LocalFree(text);
  // If nothing but line ends and blanks is left, find_last_not_of gives npos, which plus 1 is 0,
  // and the whole text goes.
  reason.erase(reason.find_last_not_of("\r\n ") + 1);
  return "error " + std::to_string(Error) + (reason.empty() ? "" : ": " + reason);
}
#endif

// The loaded library itself: open, find an export, close.
class SharedLibrary {
 public:
  // Throws when loading fails, and the destructor then does not run, so it never sees a null
  // handle.
  explicit SharedLibrary(const std::string& Path) : path_(Path) {
#ifdef _WIN32
    handle_ = LoadLibraryA(Path.c_str());
    if (handle_ == nullptr) {
      throw std::runtime_error("cannot load the device library " + Path + ": " +
                               DescribeWindowsError(GetLastError()));
    }
#else
    // RTLD_NOW makes unresolved symbols fail here and not in the middle of a later call;
    // RTLD_LOCAL keeps the library's symbols out of the lookup for others.
    handle_ = dlopen(Path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
      // Kept in a variable because dlerror clears the message once it has been read.
      const char* reason = dlerror();
      throw std::runtime_error("cannot load the device library " + Path + ": " +
                               (reason != nullptr ? reason : "unknown reason"));
    }
#endif
  }
  ~SharedLibrary() {
#ifdef _WIN32
    FreeLibrary(handle_);
#else
    dlclose(handle_);
#endif
  }
  // A copy would close the same handle a second time.
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  // Nothing checks that Function fits the export: its parameters and calling convention must be
  // those the library was built with.
  template <typename Function>
  Function Find(const char* Name) const {
#ifdef _WIN32
    // Through void (*)(), the one function pointer type that a cast to any other leaves quiet.
    const auto address = reinterpret_cast<void (*)()>(GetProcAddress(handle_, Name));
#else
    void* const address = dlsym(handle_, Name);
#endif
    if (address == nullptr) {
      throw std::runtime_error("the device library " + path_ + " has no export " + Name);
    }
    return reinterpret_cast<Function>(address);
  }

 private:
  std::string path_;
#ifdef _WIN32
  HMODULE handle_;
#else
  void* handle_;
#endif
};

// Every InnerDll call goes straight to the bound export.
class BoundInnerDll : public InnerDll {
 public:
  // When Find throws for a missing export, library_ is already complete and is closed again on the
  // way out.
  explicit BoundInnerDll(const std::string& Path)
      : library_(Path)
#define INNER_DLL_BIND(Name, Parameters, Arguments) \
  , Name##_(library_.Find<Name##Function>(#Name))
            INNER_DLL_FUNCTIONS(INNER_DLL_BIND)
#undef INNER_DLL_BIND
  {
  }

// Parameters and Arguments bring their own parentheses: an entry (F, (int A), (A)) becomes uint8_t
// F(int A) override { return F_(A); }.
#define INNER_DLL_FORWARD(Name, Parameters, Arguments) \
  uint8_t Name Parameters override { return Name##_ Arguments; }
  INNER_DLL_FUNCTIONS(INNER_DLL_FORWARD)
#undef INNER_DLL_FORWARD

 private:
// INNER_DLL_CALL belongs to the pointer type, since with a different convention on 32-bit Windows
// caller and library would disagree about who clears the stack.
#define INNER_DLL_TYPE(Name, Parameters, Arguments) using Name##Function = uint8_t(INNER_DLL_CALL*) Parameters;
  INNER_DLL_FUNCTIONS(INNER_DLL_TYPE)
#undef INNER_DLL_TYPE

  SharedLibrary library_;  // declared first: bound before the pointers, closed after them
#define INNER_DLL_POINTER(Name, Parameters, Arguments) Name##Function Name##_;
  INNER_DLL_FUNCTIONS(INNER_DLL_POINTER)
#undef INNER_DLL_POINTER
};

}  // namespace

std::unique_ptr<InnerDll> LoadInnerDll(const std::string& Path) {
  return std::make_unique<BoundInnerDll>(Path);
}
