// Checks on anything a Telnet / RFC 2217 server may send, cut into pieces as the network cuts
// it: the decoder gives the same data and events however the bytes are split, never more data
// than came, no subnegotiation longer than it keeps; the COM-PORT session takes the same bytes
// without fault and answers no more than a bounded amount for each byte received.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "serial/rfc2217.h"
#include "serial/telnet.h"

namespace {

using namespace fancfg::serial;

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

struct Decoded {
    std::vector<std::uint8_t> data;
    std::vector<telnet::Event> events;
};

// Decodes `bytes` in pieces whose sizes are taken in turn from `cuts` (a zero counts as one).
Decoded DecodeInPieces(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> cuts) {
    telnet::Decoder decoder;
    Decoded out;
    std::size_t at = 0;
    for (std::size_t k = 0; at < bytes.size(); ++k) {
        const std::size_t piece =
            cuts.empty() ? bytes.size() : std::max<std::size_t>(1, cuts[k % cuts.size()]);
        std::vector<std::uint8_t> chunk(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                        bytes.begin() + static_cast<std::ptrdiff_t>(
                                                            std::min(bytes.size(), at + piece)));
        const std::size_t data = decoder.Decode(chunk, out.events);
        Require(data <= chunk.size());
        out.data.insert(out.data.end(), chunk.begin(),
                        chunk.begin() + static_cast<std::ptrdiff_t>(data));
        at += chunk.size();
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    // The first byte says how many of the next bytes give the piece sizes.
    const std::size_t cutCount = std::min<std::size_t>(data[0] % 8, size - 1);
    const std::span<const std::uint8_t> cuts(data + 1, cutCount);
    const std::span<const std::uint8_t> stream(data + 1 + cutCount, size - 1 - cutCount);

    const Decoded whole = DecodeInPieces(stream, {});
    const Decoded pieces = DecodeInPieces(stream, cuts);
    Require(whole.data == pieces.data);
    Require(whole.events == pieces.events);
    Require(whole.data.size() <= stream.size());
    for (const auto& event : whole.events) {
        Require(event.payload.size() <= telnet::Decoder::kLongestSubnegotiation);
    }
    if (std::find(stream.begin(), stream.end(), telnet::kIac) == stream.end()) {
        Require(whole.data.size() == stream.size() &&
                std::equal(whole.data.begin(), whole.data.end(), stream.begin()));
    }

    rfc2217::ComPortSession session(rfc2217::WireSettings{});
    std::size_t outgoing = session.Start().size();
    std::size_t at = 0;
    for (std::size_t k = 0; at < stream.size(); ++k) {
        const std::size_t piece =
            cuts.empty() ? stream.size() : std::max<std::size_t>(1, cuts[k % cuts.size()]);
        std::vector<std::uint8_t> chunk(stream.begin() + static_cast<std::ptrdiff_t>(at),
                                        stream.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                             stream.size(), at + piece)));
        Require(session.Receive(chunk) <= chunk.size());
        outgoing += session.TakeOutgoing().size();
        at += chunk.size();
    }
    // Answers and the settings: a few bytes for each option request received, once.
    Require(outgoing <= 256 + 3 * stream.size());
    return 0;
}
