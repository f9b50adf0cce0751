# SPDX-License-Identifier: MIT
# bash completion of zolt: subcommands, options, weight types, output
# folders and instance files. bash-completion loads it on first use from
# share/bash-completion/completions/zolt; it needs nothing of bash-completion.

_zolt_options() {
  case $1 in
    generate) echo "-h --help -t --type -n --points -s --seed -i --instances -o --output --to-terminal --prefix --replace --resume --npy --stored-weights --hundredths --zstd --gzip --level --part --manifest -q --quiet -v --verbose -j --jobs" ;;
    verify) echo "-h --help -t --type -n --points -i --instances --instance -s --seed --prefix -j --jobs --long --memory --manifest" ;;
    builds) echo "-h --help --json" ;;
    stats) echo "-h --help -t --type -n --points -s --seed -i --instances --json -j --jobs --long --memory" ;;
    manifest) echo "-h --help -t --type -n --points -s --seed -i --instances --prefix --zstd --gzip --level --part --json -j --jobs" ;;
    score) echo "-h --help -t --type -n --points -s --seed -i --instances --claim --json -j --jobs" ;;
    help) echo "-h --help" ;;
    *) echo "-h --help -V --version" ;;
  esac
}

_zolt() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local prev=${COMP_WORDS[COMP_CWORD - 1]}
  local subcommands="generate manifest verify builds stats score help"
  # "--type=I" comes as "--type" "=" "I" where = breaks words.
  if [[ $cur == "=" ]]; then
    prev=${COMP_WORDS[COMP_CWORD - 1]}
    cur=""
  elif [[ $prev == "=" ]]; then
    prev=${COMP_WORDS[COMP_CWORD - 2]}
  fi

  local sub="" i
  for ((i = 1; i < COMP_CWORD; i++)); do
    case ${COMP_WORDS[i]} in
      generate | manifest | verify | builds | stats | score | help) sub=${COMP_WORDS[i]}; break ;;
    esac
  done

  COMPREPLY=()
  case $prev in
    -t | --type)
      [[ $sub == generate || $sub == manifest || $sub == verify || $sub == stats || $sub == score ]] && COMPREPLY=($(compgen -W "I II" -- "$cur"))
      return 0
      ;;
    -o | --output)
      if [[ $sub == generate ]]; then
        compopt -o filenames 2>/dev/null
        local IFS=$'\n'
        # A folder, or - for standard output.
        COMPREPLY=($(compgen -d -- "$cur"))
        [[ -z $cur || $cur == - ]] && COMPREPLY+=(-)
      fi
      return 0
      ;;
    -n | --points | -s | --seed | -i | --instances | --instance | -j | --jobs | --prefix | --part | --level | --memory | --claim)
      # A number or a prefix: nothing to offer.
      [[ -n $sub ]] && return 0
      ;;
  esac

  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "$(_zolt_options "$sub")" -- "$cur"))
    return 0
  fi
  case $sub in
    "") COMPREPLY=($(compgen -W "$subcommands" -- "$cur")) ;;
    help)
      # One topic at most.
      [[ ${COMP_WORDS[COMP_CWORD - 1]} == help ]] && COMPREPLY=($(compgen -W "$subcommands" -- "$cur"))
      ;;
    score)
      # The instance file and subset files: any file.
      compopt -o filenames 2>/dev/null
      local IFS=$'\n'
      COMPREPLY=($(compgen -f -- "$cur"))
      ;;
    verify | stats)
      # Instance files, plain or compressed, and folders that may hold them.
      compopt -o filenames 2>/dev/null
      local IFS=$'\n' f
      for f in $(compgen -f -- "$cur"); do
        if [[ -d $f ]]; then
          COMPREPLY+=("$f")
        else
          case $f in *.txt | *.txt.gz | *.txt.zst) COMPREPLY+=("$f") ;; esac
        fi
      done
      ;;
  esac
  return 0
}

complete -F _zolt zolt
