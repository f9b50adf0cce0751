// SPDX-License-Identifier: MIT
// The whole public API in one include. The benchmark is the file: every
// in-memory instance holds by default exactly the doubles that reading its
// file gives (zolt::Weights).
#pragma once

#include <zolt/compressed_text.h>
#include <zolt/cpus.h>
#include <zolt/error.h>
#include <zolt/export.h>
#include <zolt/file_names.h>
#include <zolt/fixed_builds.h>
#include <zolt/instance_fill.h>
#include <zolt/instance_id.h>
#include <zolt/instance_matrix.h>
#include <zolt/instance_pairs.h>
#include <zolt/instance_part.h>
#include <zolt/instance_reader.h>
#include <zolt/instance_rows.h>
#include <zolt/instance_size.h>
#include <zolt/instance_stats.h>
#include <zolt/instance_text.h>
#include <zolt/instance_view.h>
#include <zolt/instance_writer.h>
#include <zolt/interruption.h>
#include <zolt/make_instance.h>
#include <zolt/refill.h>
#include <zolt/rng.h>
#include <zolt/subset.h>
#include <zolt/subset_score.h>
#include <zolt/text_sink.h>
#include <zolt/verify_file.h>
#include <zolt/version.h>
#include <zolt/weight.h>
#include <zolt/weight_text.h>
