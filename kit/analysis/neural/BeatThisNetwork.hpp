#pragma once

#include "kit/analysis/BeatThisModel.hpp"
#include "kit/analysis/neural/Attention.hpp"
#include "kit/analysis/neural/BatchNorm.hpp"
#include "kit/analysis/neural/FeedForward.hpp"
#include "kit/analysis/neural/FrequencyConv.hpp"
#include "kit/analysis/neural/PartialTransformer.hpp"

#include <memory>
#include <vector>

namespace zoetra::neural {

/// The sizes of a Beat This! network; the defaults are the published model's.
struct BeatThisConfig {
    Eigen::Index spectrogramBands = 128;
    Eigen::Index stemChannels = 32;
    Eigen::Index headSize = 32;
    Eigen::Index transformerWidth = 512;
    Eigen::Index layers = 6;
    Eigen::Index feedForwardFactor = 4;

    /// Reads the sizes off the shapes of a weight file's tensors; throws
    /// TensorFileError when they are missing or don't fit together.
    static BeatThisConfig infer(const TensorFile& file);
    /// Throws TensorFileError when the sizes don't make a network.
    void validate() const;
};

/// The Beat This! beat and downbeat tracker (Foscarin, Schlüter and Widmer,
/// ISMIR 2024) run on Eigen:
///  - stem: batch norm over the mel bands, a 4 × 3 convolution with frequency
///    stride 4, batch norm, GELU;
///  - three blocks of a partial transformer (along frequency, then time), a
///    2 × 3 convolution with frequency stride 2 doubling the channels, batch
///    norm and GELU;
///  - channels × remaining frequencies flattened per frame and projected to the
///    transformer width;
///  - transformer layers (gated rotary attention and feed-forward, each with
///    RMS norm and residual), a final RMS norm;
///  - a linear head of two outputs: downbeat, and beat = beat + downbeat.
///
/// Weight names are those of the published PyTorch state dict
/// ("frontend.0.bn1d.weight", "transformer_blocks.layers.0.0.to_qkv.weight", …).
class BeatThisNetwork : public BeatThisModel {
public:
    /// Runs its pieces of work on `workers`, or in turn on the calling thread
    /// when there are none.
    BeatThisNetwork(const BeatThisConfig& config, const TensorSource& source,
                    std::shared_ptr<const Workers> workers = nullptr);
    /// The network whose sizes the file's tensors give.
    static BeatThisNetwork fromFile(const TensorFile& file, std::shared_ptr<const Workers> workers = nullptr);

    const BeatThisConfig& config() const { return config_; }
    /// Any number of frames (rows) of `config().spectrogramBands` bands.
    BeatThisScores run(const Matrix& spectrogram) const;
    BeatThisScores predict(const std::vector<float>& spectrogram) const override;

private:
    struct FrontendBlock {
        PartialTransformer partial;
        FrequencyConv conv;
        BatchNorm norm;
    };
    struct Layer {
        Attention attention;
        FeedForward feedForward;
    };

    Matrix frontend(const Matrix& spectrogram) const;

    BeatThisConfig config_;
    std::shared_ptr<const Workers> workers_;
    BatchNorm inputNorm_;
    FrequencyConv stem_;
    BatchNorm stemNorm_;
    std::vector<FrontendBlock> blocks_;
    Linear projection_;
    std::vector<Layer> layers_;
    RmsNorm outputNorm_;
    Linear head_;
};

} // namespace zoetra::neural
