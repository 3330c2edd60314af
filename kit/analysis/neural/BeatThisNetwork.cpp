/*
 * Builds a beat tracker from named weight tensors and turns a spectrogram into one beat and one
 * downbeat score per frame. The sizes are given or inferred from tensor shapes, and are validated
 * before a weight is loaded. The frontend trades frequencies for channels on a grid, then flattens
 * each frame into one row. The transformer layers add their updates to those rows, and a linear
 * head reads the scores from the normed result.
 */
#include "kit/analysis/neural/BeatThisNetwork.hpp"

#include "kit/analysis/neural/Activations.hpp"

#include "kit/core/text/Numbers.hpp"

#include <string>

namespace zoetra::neural {
namespace {

constexpr int frontendBlocks = 3;
constexpr Eigen::Index stemStride = 4;
constexpr Eigen::Index blockStride = 2;

std::string blockPrefix(int block) { return "frontend.1." + numbers::integer(block); }
std::string layerPrefix(Eigen::Index layer) { return "transformer_blocks.layers." + numbers::integer(layer); }

// Zero is rejected here because `infer` divides by some of these dimensions before `validate`
// runs.
Eigen::Index firstDimension(const TensorFile& file, const std::string& name)
{
    const Shape& shape = file.shape(name);
    if (shape.empty() || shape.front() == 0)
        throw TensorFileError("tensor '" + name + "' has shape " + describeShape(shape));
    return Eigen::Index(shape.front());
}

// With 128 bands the stem leaves 32 and the three blocks 16, 8 and 4. The factor blockStride³ must
// stay in step with `frontendBlocks`.
Eigen::Index outputFrequencies(const BeatThisConfig& config)
{
    return config.spectrogramBands / stemStride / (blockStride * blockStride * blockStride);
}

// Each block doubles the channels, so 32 stem channels end as 32 << 3 = 256.
Eigen::Index outputChannels(const BeatThisConfig& config) { return config.stemChannels << frontendBlocks; }

} // namespace

BeatThisConfig BeatThisConfig::infer(const TensorFile& file)
{
    BeatThisConfig config;
    config.spectrogramBands = firstDimension(file, "frontend.0.bn1d.weight");
    config.stemChannels = firstDimension(file, "frontend.0.conv2d.weight");
    // The gate weight's first dimension serves as the head count: 32 channels with one gate row
    // give a head size of 32. More gates than channels give 0, which `validate` rejects.
    config.headSize = config.stemChannels / firstDimension(file, blockPrefix(0) + ".partial.attnF.to_gates.weight");
    config.transformerWidth = firstDimension(file, "transformer_blocks.norm.gamma");
    config.layers = 0;
    // Counting stops at the first missing number, so layers must be numbered from 0 without gaps.
    while (file.contains(layerPrefix(config.layers) + ".0.to_qkv.weight"))
        ++config.layers;
    // Without layers the feed-forward tensor isn't looked up; the zero makes `validate` report the
    // problem instead.
    config.feedForwardFactor =
        config.layers ? firstDimension(file, layerPrefix(0) + ".1.net.1.weight") / config.transformerWidth : 0;
    config.validate();
    return config;
}

void BeatThisConfig::validate() const
{
    const auto fail = [](const std::string& what) { throw TensorFileError(what); };
    if (spectrogramBands <= 0 || outputFrequencies(*this) == 0 || spectrogramBands % (stemStride * 8) != 0)
        fail("the input has " + numbers::integer(spectrogramBands) + " bands, not a multiple of 32");
    // The head size is checked for zero first because it is the divisor in the later remainder
    // tests, including the one for the transformer's width.
    if (headSize <= 0 || headSize % 2 != 0 || stemChannels <= 0 || stemChannels % headSize != 0)
        fail("the frontend's channels don't divide into attention heads");
    if (transformerWidth <= 0 || transformerWidth % headSize != 0)
        fail("the transformer's width doesn't divide into attention heads");
    if (layers <= 0 || feedForwardFactor <= 0)
        fail("the transformer has no layers");
}

// `config_` is the first member, so the comma expression validates the sizes before the other
// initialisers derive tensor shapes from them. The body then loads the repeated parts in running
// order.
BeatThisNetwork::BeatThisNetwork(const BeatThisConfig& config, const TensorSource& source,
                                 std::shared_ptr<const Workers> workers)
    : config_((config.validate(), config)), workers_(std::move(workers)),
      inputNorm_(BatchNorm::load(source, "frontend.0.bn1d", config.spectrogramBands)),
      stem_(FrequencyConv::load(source, "frontend.0.conv2d.weight", 1, config.stemChannels, stemStride)),
      stemNorm_(BatchNorm::load(source, "frontend.0.bn2d", config.stemChannels)),
      projection_(Linear::load(source, "frontend.3", outputChannels(config) * outputFrequencies(config),
                               config.transformerWidth, true)),
      outputNorm_(RmsNorm::load(source, "transformer_blocks.norm", config.transformerWidth)),
      head_(Linear::load(source, "task_heads.beat_downbeat_lin", config.transformerWidth, 2, true))
{
    Eigen::Index channels = config.stemChannels;
    // With 32 stem channels the blocks take 32, 64 and 128 channels in and give 64, 128 and 256
    // out, which is what `outputChannels` promises the projection.
    for (int block = 0; block < frontendBlocks; ++block, channels *= 2) {
        const std::string prefix = blockPrefix(block);
        blocks_.push_back({PartialTransformer::load(source, prefix + ".partial", channels, config.headSize),
                           FrequencyConv::load(source, prefix + ".conv2d.weight", channels, 2 * channels, blockStride),
                           BatchNorm::load(source, prefix + ".norm", 2 * channels)});
    }
    const Eigen::Index width = config.transformerWidth;
    for (Eigen::Index layer = 0; layer < config.layers; ++layer) {
        const std::string prefix = layerPrefix(layer);
        // The head size is the same as in the frontend, so the head count follows from the width:
        // 512 ÷ 32 = 16.
        layers_.push_back({Attention::load(source, prefix + ".0", width, width / config.headSize, config.headSize),
                           FeedForward::load(source, prefix + ".1", width, width * config.feedForwardFactor)});
    }
}

BeatThisNetwork BeatThisNetwork::fromFile(const TensorFile& file, std::shared_ptr<const Workers> workers)
{
    return BeatThisNetwork(BeatThisConfig::infer(file), file, std::move(workers));
}

Matrix BeatThisNetwork::frontend(const Matrix& spectrogram) const
{
    const Workers& workers = workers_ ? *workers_ : sequentialWorkers();
    const Eigen::Index frames = spectrogram.rows();
    Eigen::Index frequencies = config_.spectrogramBands;
    // Batch norm works in place, so the caller's spectrogram is copied first.
    Matrix normed = spectrogram;
    inputNorm_.apply(normed);
    // One channel on the frequency × time grid: row f · frames + t.
    Matrix grid(frequencies * frames, 1);
    // The single column is viewed as a row-major frequencies × frames matrix, so assigning the
    // transpose puts band f of frame t at row f · frames + t.
    Eigen::Map<Matrix>(grid.data(), frequencies, frames) = normed.transpose();
    grid = stem_.forward(grid, frequencies, frames, workers);
    // The convolution needs the input's frequency count, so the count is reduced only after the
    // call, here and in each block.
    frequencies /= stemStride;
    stemNorm_.apply(grid);
    applyGelu(grid);
    for (const FrontendBlock& block : blocks_) {
        block.partial.apply(grid, frequencies, frames, workers);
        grid = block.conv.forward(grid, frequencies, frames, workers);
        frequencies /= blockStride;
        block.norm.apply(grid);
        applyGelu(grid);
    }
    // Per frame, channel-major then frequency: column c · frequencies + f.
    const Eigen::Index channels = grid.cols();
    Matrix flat(frames, channels * frequencies);
    // With 4 frequencies left, channel 2 at frequency 1 fills column 9. The projection's weights
    // depend on this order.
    for (Eigen::Index f = 0; f < frequencies; ++f) {
        for (Eigen::Index c = 0; c < channels; ++c)
            flat.col(c * frequencies + f) = grid.col(c).segment(f * frames, frames);
    }
    return projection_.forward(flat, workers);
}

BeatThisScores BeatThisNetwork::run(const Matrix& spectrogram) const
{
    const Workers& workers = workers_ ? *workers_ : sequentialWorkers();
    Matrix x = frontend(spectrogram);
    // One sequence with a position stride of 1 makes row p position p, so attention spans all the
    // frames.
    const SequenceLayout wholeChunk{1, x.rows(), 0, 1};
    for (const Layer& layer : layers_) {
        // Each `forward` returns a separate matrix, so `x` is still unchanged while the update is
        // computed. The feed-forward step then sees the attention's result.
        x += layer.attention.forward(x, wholeChunk, workers);
        x += layer.feedForward.forward(x, workers);
    }
    const Matrix logits = head_.forward(outputNorm_.forward(x));
    BeatThisScores scores;
    scores.downbeat.assign(logits.col(1).begin(), logits.col(1).end());
    // The head's column 0 isn't a beat score by itself: outputs of 0.5 and −2 give a beat score of
    // −1.5 and a downbeat score of −2.
    for (Eigen::Index frame = 0; frame < logits.rows(); ++frame)
        scores.beat.push_back(logits(frame, 0) + logits(frame, 1));
    return scores;
}

BeatThisScores BeatThisNetwork::predict(const std::vector<float>& spectrogram) const
{
    const Eigen::Index bands = config_.spectrogramBands;
    // Values are laid out frame by frame. The division rounds down, so 300 values at 128 bands
    // make 2 frames and the last 44 aren't read.
    const Eigen::Index frames = Eigen::Index(spectrogram.size()) / bands;
    return run(Eigen::Map<const Matrix>(spectrogram.data(), frames, bands));
}

} // namespace zoetra::neural
