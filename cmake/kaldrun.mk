# kaldrun.mk: rules for GNU make (4.3 or later) that compile a project's
# language sources into tanglor.lng and DEFAULT.LNG. In a makefile:
#
#   include /usr/share/kaldrun/kaldrun.mk
#   $(call kaldrun_add_catalogue,NAME,SOURCE_DIR,LANGUAGES[,OUTPUT_DIR[,CHECK [OPTION...]]])
#
# NAME becomes a phony target that makes the catalogue. SOURCE_DIR holds NLS/;
# the files go to OUTPUT_DIR (by default the directory make runs in). The rule
# depends on NLS/TANGLOR.XX of each code given and on nothing else, so it runs
# exactly when one of them changes. CHECK runs kaldrun-check with the OPTIONs
# (--strict, for example) on the same languages first; NLS/TANGLOR.EN is then
# a source of the rule too, as the check compares with it.
#
# kaldrun writes into its working directory and has no option to name
# another, and a failed run leaves a partial catalogue. So it runs in a
# private directory inside OUTPUT_DIR whose NLS is a symbolic link to
# SOURCE_DIR/NLS (the real sources, never a copy), and its files are moved
# into place only after it succeeded: a failed run leaves the previous
# catalogue, older than the changed source, which make therefore still counts
# as out of date. DEFAULT.LNG is made only when en is listed, as kaldrun
# writes it only then. Paths with spaces are not supported (make splits them).
#
# The tools are the ones installed beside this file (../../bin), or else
# the ones on PATH; KALDRUN and KALDRUN_CHECK name others.

ifndef kaldrun_mk_included
kaldrun_mk_included := 1

ifeq ($(filter grouped-target,$(.FEATURES)),)
$(error kaldrun.mk needs GNU make 4.3 or later, for its rule with two outputs)
endif

kaldrun_mk_bin := $(abspath $(dir $(lastword $(MAKEFILE_LIST)))/../../bin)
KALDRUN ?= $(if $(wildcard $(kaldrun_mk_bin)/kaldrun),$(kaldrun_mk_bin)/kaldrun,kaldrun)
KALDRUN_CHECK ?= $(if $(wildcard $(kaldrun_mk_bin)/kaldrun-check),$(kaldrun_mk_bin)/kaldrun-check,kaldrun-check)

# $(call kaldrun_mk_upper,WORDS): WORDS with a-z upper-cased, as kaldrun
# upper-cases a language code to name its source.
kaldrun_mk_upper = $(subst z,Z,$(subst y,Y,$(subst x,X,$(subst w,W,$(subst v,V,$(subst u,U,$(subst t,T,$(subst s,S,$(subst r,R,$(subst q,Q,$(subst p,P,$(subst o,O,$(subst n,N,$(subst m,M,$(subst l,L,$(subst k,K,$(subst j,J,$(subst i,I,$(subst h,H,$(subst g,G,$(subst f,F,$(subst e,E,$(subst d,D,$(subst c,C,$(subst b,B,$(subst a,A,$1))))))))))))))))))))))))))

# $(call kaldrun_add_catalogue,NAME,SOURCE_DIR,LANGUAGES[,OUTPUT_DIR[,CHECK [OPTION...]]]):
# defines the target NAME and the rule of its catalogue; expands to nothing.
kaldrun_add_catalogue = $(eval $(call kaldrun_mk_rule,$(strip $1),$(abspath $(strip $2)),$(strip $3),$\
  $(abspath $(or $(strip $4),.)),$(filter CHECK,$5),$(filter-out CHECK,$5)))

# The rule itself: $1 name, $2 source directory, $3 codes, $4 output
# directory, $5 CHECK or nothing, $6 kaldrun-check's options. The private
# directory's earlier files are removed first, so that a file kaldrun did not
# write this time is never moved into place.
define kaldrun_mk_rule
$(if $(wildcard $2/NLS/.),,$(error kaldrun_add_catalogue: $2 holds no NLS directory))
$(if $3,,$(error kaldrun_add_catalogue: no language for $1))
$(if $(kaldrun_mk_in_$4),$(error kaldrun_add_catalogue: $4 already gets the catalogue of $(kaldrun_mk_in_$4); give $1 an output directory of its own))
kaldrun_mk_in_$4 := $1
kaldrun_$1_english := $(filter EN,$(call kaldrun_mk_upper,$3))
kaldrun_$1_outputs := $4/tanglor.lng $$(if $$(kaldrun_$1_english),$4/DEFAULT.LNG)
kaldrun_$1_sources := $(sort $(foreach code,$(call kaldrun_mk_upper,$3) $(if $5,EN),$2/NLS/TANGLOR.$(code)))
.PHONY: $1
$1: $$(kaldrun_$1_outputs)
$$(kaldrun_$1_outputs) &: $$(kaldrun_$1_sources)
	@echo 'kaldrun $3: $2/NLS into $4'
	$(if $5,$$(KALDRUN_CHECK) -C $2 $6 -- $3)
	@mkdir -p $4/.kaldrun-$1
	@rm -f $4/.kaldrun-$1/tanglor.lng $4/.kaldrun-$1/DEFAULT.LNG
	@ln -sfn $2/NLS $4/.kaldrun-$1/NLS
	cd $4/.kaldrun-$1 && $$(KALDRUN) $3
	@mv -f $4/.kaldrun-$1/tanglor.lng $4/tanglor.lng
	@$$(if $$(kaldrun_$1_english),mv -f $4/.kaldrun-$1/DEFAULT.LNG $4/DEFAULT.LNG)
endef

endif
