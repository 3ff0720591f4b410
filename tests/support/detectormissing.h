#pragma once

#include "formats/legacyencoding.h"
#include "platform/seam.h"

namespace testsupport {

// The encoding detector's library missing while this lives: no sample gets a guess, as when the
// library cannot be opened.
class DetectorMissing final {
public:
    DetectorMissing() : m_scope(m_none) {}

private:
    class NoGuess final : public legacyencoding::EncodingDetector {
    public:
        QByteArray guess(const QByteArray &) const override { return {}; }
    };
    NoGuess m_none;
    ScopedSeam<legacyencoding::EncodingDetector> m_scope;
};

}  // namespace testsupport
