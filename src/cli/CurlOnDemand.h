#pragma once

namespace linkrake {

// Most runs of the command-line tool download nothing, yet loading libcurl with the thirty-odd
// libraries it needs took longer than a whole search of a small file. The tool therefore
// carries its own definitions of the few libcurl functions the URL reader calls; they load
// libcurl (libcurl.so.4) the first time one of them is called and hand the call on.
//
// Whether libcurl could be loaded; loads it if that was not tried yet.
bool LoadCurlOnDemand();

}  // namespace linkrake
