"""Writes our tensor file format (read by kit/analysis/neural/TensorFile):
magic "ZTENSORS", u32 version 1, u32 count, then per tensor a u32-length UTF-8
name, a u32 rank, rank u32 dimensions and the float32 values, row-major; all
little-endian."""

import struct


def write_tensors(path, tensors):
    out = bytearray(b"ZTENSORS")
    out += struct.pack("<II", 1, len(tensors))
    for name, tensor in tensors.items():
        tensor = tensor.detach().float().contiguous().cpu()
        encoded = name.encode("utf-8")
        out += struct.pack("<I", len(encoded)) + encoded
        out += struct.pack("<I", tensor.dim()) + b"".join(struct.pack("<I", s) for s in tensor.shape)
        out += tensor.numpy().astype("<f4").tobytes()
    path.write_bytes(bytes(out))
