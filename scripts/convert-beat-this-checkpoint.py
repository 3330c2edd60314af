#!/usr/bin/env python3
"""Converts a published Beat This! checkpoint (for example final0.ckpt from the
authors' release) into the weight file Reelcraft reads:

    python3 scripts/convert-beat-this-checkpoint.py final0.ckpt BeatThis.tensors

then copy BeatThis.tensors into the resource folder's models/ folder (see the
README). Needs PyTorch (Debian: python3-torch).

The checkpoint is read with PyTorch's weights-only loader, so that a file from
elsewhere cannot run code while it is read. Older PyTorch versions (such as
Debian 12's) refuse some checkpoints that way; only for a file you trust, such
as one downloaded from the authors' release yourself, add --trusted to read it
with the full (code-running) loader.
"""

import sys
from pathlib import Path

import torch

from tensorfile import write_tensors

UNSUPPORTED = {"sum_head": True, "partial_transformers": True}


def network_tensors(checkpoint):
    state = checkpoint.get("state_dict", checkpoint)
    hyper = checkpoint.get("hyper_parameters", {}) or {}
    for name, required in UNSUPPORTED.items():
        if name in hyper and hyper[name] != required:
            sys.exit(f"this checkpoint uses {name}={hyper[name]}, which Reelcraft's network does not implement")
    tensors = {}
    for key, value in state.items():
        name = key[len("model."):] if key.startswith("model.") else key
        name = name.replace("_orig_mod.", "")
        if not torch.is_tensor(value) or name.endswith("num_batches_tracked") or "rotary_embed" in name:
            continue
        tensors[name] = value
    if "transformer_blocks.norm.gamma" not in tensors:
        sys.exit("this does not look like a Beat This! checkpoint")
    return tensors


def main():
    arguments = [a for a in sys.argv[1:] if a != "--trusted"]
    trusted = len(arguments) < len(sys.argv) - 1
    if len(arguments) != 2:
        sys.exit(__doc__)
    source, target = Path(arguments[0]), Path(arguments[1])
    try:
        checkpoint = torch.load(source, map_location="cpu", weights_only=not trusted)
    except Exception as error:
        sys.exit(f"could not read {source} with the weights-only loader ({error}); "
                 "if you trust the file, run again with --trusted")
    tensors = network_tensors(checkpoint)
    write_tensors(target, tensors)
    print(f"wrote {len(tensors)} tensors to {target}")


if __name__ == "__main__":
    main()
