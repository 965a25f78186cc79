/*
 * Defines the libcurl C functions the URL reader calls, so the program needs no link-time libcurl.
 * Each one looks up the real function in libcurl.so.4, loaded on the first call, and passes the
 * call on. When the library or the symbol is missing, each call returns a failure value: null,
 * CURLE_FAILED_INIT or a message.
 */
#include "cli/CurlOnDemand.h"

#include <dlfcn.h>

#include <cstdarg>

// The plain declarations: the type-checking macros would rename the calls defined here.
#define CURL_DISABLE_TYPECHECK 1
#include <curl/curl.h>

namespace linkrake {
namespace {

void* Library() {
  // Being a local static, the load is tried only once; a failed load stays null and is not
  // retried.
  static void* const library = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  return library;
}

template <class Function>
Function Find(const char* name) {
  void* const library = Library();
  // Returns null when the library did not load, so every caller has a single case to handle.
  return library ? reinterpret_cast<Function>(::dlsym(library, name)) : nullptr;
}

}  // namespace

bool LoadCurlOnDemand() { return Library() != nullptr; }

}  // namespace linkrake

using linkrake::Find;

extern "C" {

CURL* curl_easy_init(void) {
  // Each wrapper keeps its symbol in a local static, so dlsym runs once per function.
  static const auto call = Find<CURL* (*)()>("curl_easy_init");
  return call ? call() : nullptr;
}

void curl_easy_cleanup(CURL* handle) {
  static const auto call = Find<void (*)(CURL*)>("curl_easy_cleanup");
  if (call) call(handle);
}

CURLcode curl_easy_perform(CURL* handle) {
  static const auto call = Find<CURLcode (*)(CURL*)>("curl_easy_perform");
  return call ? call(handle) : CURLE_FAILED_INIT;
}

const char* curl_easy_strerror(CURLcode code) {
  static const auto call = Find<const char* (*)(CURLcode)>("curl_easy_strerror");
  return call ? call(code) : "libcurl (libcurl.so.4) could not be loaded";
}

curl_slist* curl_slist_append(curl_slist* list, const char* text) {
  static const auto call = Find<curl_slist* (*)(curl_slist*, const char*)>("curl_slist_append");
  return call ? call(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist* list) {
  static const auto call = Find<void (*)(curl_slist*)>("curl_slist_free_all");
  if (call) call(list);
}

// The one argument after the option is a long, a pointer, a function pointer or a curl_off_t,
// as the option's number says.
CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...) {
  static const auto call = Find<CURLcode (*)(CURL*, CURLoption, ...)>("curl_easy_setopt");
  if (!call) return CURLE_FAILED_INIT;
  std::va_list args;
  va_start(args, option);
  CURLcode result;
  // A variadic argument list cannot be handed on as it stands, so the argument is read with the
  // type its option number range implies. For example, CURLOPT_URL is 10002, which falls between
  // OBJECTPOINT and FUNCTIONPOINT, so it is read as a pointer.
  if (option < CURLOPTTYPE_OBJECTPOINT) {
    result = call(handle, option, va_arg(args, long));
  } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
    result = call(handle, option, va_arg(args, void*));
  } else if (option < CURLOPTTYPE_OFF_T) {
    result = call(handle, option, va_arg(args, void (*)()));
  } else if (option < CURLOPTTYPE_BLOB) {
    result = call(handle, option, va_arg(args, curl_off_t));
  } else {
    result = call(handle, option, va_arg(args, void*));
  }
  va_end(args);
  return result;
}

// Every query fills in what one pointer points at.
CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...) {
  static const auto call = Find<CURLcode (*)(CURL*, CURLINFO, ...)>("curl_easy_getinfo");
  if (!call) return CURLE_FAILED_INIT;
  std::va_list args;
  va_start(args, info);
  // Only that one pointer is read and passed on.
  void* const into = va_arg(args, void*);
  va_end(args);
  return call(handle, info, into);
}

}  // extern "C"
