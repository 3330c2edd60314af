/*
 * Checks the exact text, kind and detail that each audio analysis error factory produces, so
 * rewording a message means changing it here too.
 */
#include "kit/analysis/AudioAnalysisError.hpp"

#include <gtest/gtest.h>

namespace zoetra {
namespace {

TEST(AudioAnalysisError, describesEachFailureForTheUser)
{
    const auto unreadable = AudioAnalysisError::unreadable("unsupported format");
    EXPECT_EQ(unreadable.description(), "Couldn't read the audio: unsupported format");
    EXPECT_EQ(unreadable.kind(), AudioAnalysisError::Kind::unreadable);
    EXPECT_EQ(unreadable.detail(), "unsupported format");
    const auto notAudio = AudioAnalysisError::notAudio("can't convert fake.wav");
    EXPECT_EQ(notAudio.description(), "Couldn't read the audio: can't convert fake.wav. It isn't a sound file "
                                      "Reelcraft can read: choose an MP3, M4A, AAC, WAV, AIFF, CAF or FLAC file.");
    // Shares its kind with unreadable(), so kind() can't tell the two apart; the description's
    // added advice does.
    EXPECT_EQ(notAudio.kind(), AudioAnalysisError::Kind::unreadable);
    // The detail stays as passed in, without the prefix or the advice.
    EXPECT_EQ(notAudio.detail(), "can't convert fake.wav");
    const auto tooShort = AudioAnalysisError::tooShort();
    EXPECT_EQ(tooShort.description(), "The audio is too short to find a beat");
    EXPECT_EQ(tooShort.kind(), AudioAnalysisError::Kind::tooShort);
    // Compares characters, since what() returns a C string and EXPECT_EQ would compare pointers.
    EXPECT_STREQ(tooShort.what(), "The audio is too short to find a beat");
}

} // namespace
} // namespace zoetra
