! Expected array-dimension reports of array_dimension_report_test.cpp, written by gfortran:
! the standard limits with the memory count of an allocation, and a run whose count passes
! 2^31 (written in full) with a limit too wide for its field.
program array_dimension_report
  implicit none
  open(1, file='dims_standard.txt', status='replace')
  call report(1, 97726916_8 + 3000000_8, 70000, 20000, 500, 2024, .true.)
  close(1)
  open(1, file='dims_large.txt', status='replace')
  call report(1, 3000000000_8, 123456789, 20000, 500, 2024, .false.)
  close(1)
contains
  subroutine report(u, total, mp, mr, mpa, mo, fits)
    integer, intent(in) :: u, mp, mr, mpa, mo
    integer(8), intent(in) :: total
    logical, intent(in) :: fits
    character(len=67) :: long_rule
    character(len=59) :: short_rule
    character(len=60) :: t60
    character(len=59) :: t59
    character(len=61) :: t61
    long_rule = ' ' // repeat('-', 66)
    short_rule = ' ' // repeat('-', 58)
    write(u, '(/,a)') long_rule
    write(u, '(a,i2)') ' => Number of bytes for floating point variables:', 4
    write(u, '(a)') ' => Dimensions of dynamic allocated arrays in this run of Refinora:'
    write(u, '(a,/)') long_rule
    if (fits) then
      write(u, '(a,i9,a,/)') ' => Total approximate array memory (dynamic + static): ', total, ' bytes'
    else
      write(u, '(a,i0,a,/)') ' => Total approximate array memory (dynamic + static): ', total, ' bytes'
    end if
    t60 = ' Max.num. of points(+int. Inten.)/diffraction pattern'
    write(u, '(a,i8,a)') '    MaxPOINT= ', mp, t60
    t59 = ' Max.num. of reflections/diffraction pattern'
    write(u, '(a,i8,a)') '    MaxREFLT= ', mr, t59
    t59 = ' Max.num. of refinable parameters'
    write(u, '(a,i8,a)') '    MaxPARAM= ', mpa, t59
    t59 = ' Max.num. of overlapping reflections'
    write(u, '(a,i8,a)') '    MaxOVERL= ', mo, t59
    write(u, '(/,a)') short_rule
    write(u, '(a,i2)') ' => Number of bytes for floating point arrays:', 4
    write(u, '(a)') ' => Dimensions of fixed arrays in this release of Refinora:'
    write(u, '(a,/)') short_rule
    t60 = ' Max.num. of powder diffraction patterns'
    write(u, '(a,i8,a)') '    NPATT   = ', 80, t60
    t60 = ' Max.num. of atoms (all kind) in asymmetric unit'
    write(u, '(a,i8,a)') '    NATS    = ', 830, t60
    t60 = ' Max.num. of non atomic parameters/phase'
    write(u, '(a,i8,a)') '    MPAR    = ', 1800, t60
    t60 = ' Max.num. of excluded regions'
    write(u, '(a,i8,a)') '    IEXCL   = ', 30, t60
    t60 = ' Max.num. of background points for interpolation'
    write(u, '(a,i8,a)') '    IBACP   = ', 277, t60
    t60 = ' Max.num. of phases'
    write(u, '(a,i8,a)') '    NPHT    = ', 16, t60
    t60 = ' Max.num. of rotation-matrices sets for magnetic structure'
    write(u, '(a,i8,a)') '    NMAGM   = ', 8, t60
    t60 = ' Max.num. of basis functions associated to a single atom'
    write(u, '(a,i8,a)') '    NBASIS  = ', 12, t60
    t60 = ' Max.num. of irreducible representations to be combined'
    write(u, '(a,i8,a)') '    NIREPS  = ', 9, t60
    write(u, '(a,i8,a)') '    N_EQ    = ', 384, ' Max.num. of user-supplied symmetry operators/propagation vectors'
    t60 = ' Max.num. of global parameters/diffraction pattern'
    write(u, '(a,i8,a)') '    NGL     = ', 300, t60
    t61 = ' Max.num. of global linear restraints'
    write(u, '(a,i8,a)') '    N_LINC  = ', 30, t61
    t60 = ' Max.num. of atomic parameters per atom'
    write(u, '(a,i8,a)') '    NAT_P   = ', 64, t60
    t60 = ' Max.num. of slack constraints per phase'
    write(u, '(a,i8,a)') '    NCONST  = ', 500, t60
    t60 = ' Max.num. of different chemical species'
    write(u, '(a,i8,a)') '    N_SPE   = ', 16, t60
    t60 = ' Max.num. of scattering factor values in a table'
    write(u, '(a,i8,a)') '    N_FORM  = ', 60, t60
    t60 = ' Max.num. of points defining a numerical profile'
    write(u, '(a,i8,a)') '    NPR     = ', 150, t60
    t60 = ' Max.num. of different numerical peak shapes'
    write(u, '(a,i8,a)') '    INPR    = ', 25, t60
    t60 = ' Max.num. of terms in the table for correcting intensities'
    write(u, '(a,i8,a)') '    NPRC    = ', 150, t60
    t60 = ' Max.num. of solutions to be stored in Montecarlo searchs'
    write(u, '(a,i8,a)') '    NSOL    = ', 10, t60
  end subroutine report
end program array_dimension_report
