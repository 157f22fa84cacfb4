! The expected cycle listing of the two-cycle PbSO4 job (pbso4_two_cycles.rcf), laid out with
! the Fortran formats of the cycle results from the numbers the job produced.
!
! Usage: two_cycle_listing numbers expected_out expected_sum
!
! `numbers` is written by two_cycle_listing_test.cpp: the number of calls of the cycle results,
! then per call its cycle, code, listing and final flags, the number of refined parameters, the
! Chi2, the phase name and space group, the phase's reflection count and the two wavelengths,
! the atoms (their number and the phase's level of displacement description, then per atom its
! label, the site multiplicity and value, shift and sigma of X, Y, Z, Biso, Occ, and value,
! shift and sigma of the six betas), the distance restraints (Dis, N, Sw, Rms, S2, then per restraint the two labels, Dobs,
! Dcalc and sigma), and value, shift and sigma of profile slots 1..60, of the six cell
! constants and of global slots 1..20, and the phase's Bragg R-factor.
!
! The job is a one-phase constant-wavelength X-ray job: Jbt 0, Str 0, Npr 7, Irf 0, one
! anisotropic atom (level 1), one distance restraint and no angle restraint, no propagation
! vectors, no further parameters, Strain-Model and Size-Model 0, Nba 0 (polynomial), MORE 0,
! Rpa 0, Nre 0, NLI 0.
!
! The pattern R factors, written by the agreement report, and the agreement sums' report of
! the factor for correlated residuals stand as their opening lines and a marker line, "@SKIP "
! and a text line of the block: the test compares that line and skips the job's lines up to
! the next expected line that is not empty. The phase R factors are laid out with the Bragg
! R-factor the job kept; the RF-factor, which the job does not keep, stands as "@PREFIX " and
! the text of its line, which the test compares; the factor for correlated residuals likewise.
program two_cycle_listing
  implicit none
  integer, parameter :: out = 10, sum = 11, inp = 12
  character(len=512) :: numbers_file, out_file, sum_file
  integer :: ncalls, ic, cycle, code, listing, final, npar, nrefl, nat, i, k, s
  real :: chi2, lambda1, lambda2, rbragg
  character(len=70) :: phase_name
  character(len=20) :: space_group
  character(len=2) :: marker
  integer, parameter :: maxat = 8
  integer :: level
  character(len=6), dimension(maxat) :: labels
  integer, dimension(maxat) :: mults
  real, dimension(5, maxat) :: av, ad, ae
  real, dimension(6, maxat) :: bv, bd, be
  real, dimension(60) :: pv, pd, pe
  real, dimension(6) :: cv, cd, ce
  real, dimension(20) :: gv, gd, ge
  character(len=512) :: fmt
  character(len=120) :: plus
  character(len=87) :: dash
  integer, parameter :: maxdis = 4
  integer :: dis, nres
  real :: sw, rms, s2, sm, ratio
  real, dimension(maxdis) :: dobs, dcalc, dsig
  character(len=4), dimension(2, maxdis) :: names

  call get_command_argument(1, numbers_file)
  call get_command_argument(2, out_file)
  call get_command_argument(3, sum_file)
  open(inp, file=trim(numbers_file), status='old', action='read')
  open(out, file=trim(out_file), status='replace', action='write')
  open(sum, file=trim(sum_file), status='replace', action='write')
  plus = repeat('+', 120)
  dash = repeat('-', 87)

  read(inp, *) ncalls
  do ic = 1, ncalls
    read(inp, *) cycle, code, listing, final
    read(inp, *) npar, chi2
    read(inp, '(A)') phase_name
    read(inp, '(A)') space_group
    read(inp, *) nrefl, lambda1, lambda2

    ! The agreement sums of the last cycle, or of the pass after convergence, report the factor
    ! of the standard deviations for correlated residuals just before the cycle results (in
    ! the first call that is before the cycle section)
    if (final /= 0 .and. ic > 1) then
      write(out, '(A)') ''
      write(out, '(A)') ''
      write(out, '(2A)') '@PREFIX ', '   Standard deviations have to be multiplied by:'
      write(out, '(2A)') '@SKIP ', '   (correlated residuals) See references:'
    end if

    ! Opening of the cycle results
    if (listing /= 0) then
      write(out, '(A)') ' '//plus
      write(out, '(A)') ''
      write(out, '(A,I4)') ' => CYCLE No.: ', cycle
    end if
    if (code == 123) then
      write(out, '(A)') ' =>  Convergence reached at this CYCLE !!!!'
      write(out, '(A)') ' =>  Parameter shifts set to zero'
    end if
    if (final /= 0) then
      write(sum, '(A)') ''
      write(sum, '(A)') ' ==> RESULTS OF REFINEMENT:'
      write(sum, '(A)') ''
      write(sum, '(A)') ''
      write(sum, '(A,I4)') ' => No. of fitted parameters: ', npar
      write(sum, '(A)') ''
    end if

    ! Phase and atom headings
    if (listing /= 0) then
      write(out, '(A)') ' '//dash
      write(out, '(A,I2,A,A70)') ' => Phase ', 1, ' Name: ', phase_name
      write(out, '(A)') ' '//dash
      write(out, '(A)') ' => New parameters, shifts, and standard deviations'
      write(out, '(A)') ''
      write(out, '(A)') ' Atom        x       dx      sx       y       dy      sy       '// &
                        'z       dz      sz       B       dB      sB'// &
                        '      occ.    docc.   socc.'
      write(out, '(A)') ''
    end if
    if (final /= 0) then
      write(sum, '(A)') ''
      write(sum, '(78A1)') ('-', i = 1, 78)
      write(sum, '(A,I2,1X,A40,A20)') ' => Phase No. ', 1, phase_name(1:40), space_group
      write(sum, '(78A1)') ('-', i = 1, 78)
      write(sum, '(A)') ''
      if (abs(lambda1 - lambda2) > 1.0e-6) then
        marker = '/2'
      else
        marker = '  '
      end if
      write(sum, '(A,I3,A,I6,A)') ' =>  No. of reflections for pattern#: ', 1, ':', nrefl, marker
      write(sum, '(A)') ''
      write(sum, '(A)') ''
      write(sum, '(A)') ' ==> ATOM PARAMETERS:'
      write(sum, '(A)') ''
      write(sum, '(A)') '  Name      x     sx       y     sy       z      sz      B   sB   occ. socc.  Mult'
    end if

    ! Atom lines, then the displacement block of the betas
    read(inp, *) nat, level
    if (nat > maxat) stop 'too many atoms'
    do i = 1, nat
      read(inp, '(A)') labels(i)
      read(inp, *) mults(i), av(:, i), ad(:, i), ae(:, i)
      read(inp, *) bv(:, i), bd(:, i), be(:, i)
    end do
    do i = 1, nat
      if (listing /= 0) write(out, '(1X,A,2X,5(3F8.5,1X))') labels(i), (av(k, i), ad(k, i), ae(k, i), k = 1, 5)
      if (final /= 0) write(sum, '(1X,A,1X,3(F8.5,"(",I4,") "),2(F6.3,"(",I3,") "),I4)') labels(i), &
          (av(k, i), esd(ae(k, i) * 100000.0), k = 1, 3), (av(k, i), esd(ae(k, i) * 1000.0), k = 4, 5), mults(i)
    end do
    if (level == 1) then
      if (listing /= 0) then
        write(out, '(A)') ''
        write(out, '(A)') ' Atom         B11      DB11      SB11       B22      DB22'// &
                          '      SB22       B33      DB33      SB33'
        write(out, '(A)') '              B12      DB12      '// &
                          'SB12       B13      DB13      SB13       B23      DB23      SB23'
      end if
      if (final /= 0) then
        write(sum, '(A)') ''
        write(sum, '(A)') ' =>   Anisotropic Betas*1E04'
        write(sum, '(A)') ''
        write(sum, '(A)') ' Name        B11     B22     B33     B12     B13     B23  '
        write(sum, '(A)') '            sB11    sB22    sB33    sB12    sB13    sB23  '
        write(sum, '(A)') ''
      end if
      do i = 1, nat
        if (listing /= 0) write(out, '(1X,A,9F10.6,/,7X,9F10.6)') labels(i), (bv(k, i), bd(k, i), be(k, i), k = 1, 6)
        if (final /= 0) then
          write(sum, '(1X,A,1X,6F8.1)') labels(i), (bv(k, i) * 10000.0, k = 1, 6)
          write(sum, '(8X,6F8.1)') (be(k, i) * 10000.0, k = 1, 6)
        end if
      end do
    end if

    ! Distance restraints of the phase
    read(inp, *) dis, nres, sw, rms, s2
    if (dis > maxdis) stop 'too many restraints'
    do k = 1, dis
      read(inp, '(A)') names(1, k)
      read(inp, '(A)') names(2, k)
      read(inp, *) dobs(k), dcalc(k), dsig(k)
    end do
    if (dis /= 0) then
      sm = real(nres) * chi2 * sw
      if (s2 /= 0.0) then
        ratio = sm / s2
      else
        ratio = 0.0
      end if
      if (listing /= 0) call distance_block(out)
      if (final /= 0) call distance_block(sum)
    end if

    ! Profile parameters of the phase in pattern 1
    do s = 1, 60
      read(inp, *) k, pv(s), pd(s), pe(s)
    end do
    do i = 1, 6
      read(inp, *) k, cv(i), cd(i), ce(i)
    end do
    if (listing /= 0) write(out, '(/,A,I3)') ' ==> PROFILE PARAMETERS FOR PATTERN#', 1
    if (final /= 0) write(sum, '(/,A,I3)') ' ==> PROFILE PARAMETERS FOR PATTERN#', 1
    if (listing /= 0) then
      fmt = "(/' => Overall scale factor: ',3F16.9/' => Eta(p-Voigt) or m(Pearson VII): ',3F10.6/" // &
            "' => Overall tem. factor: ',3f12.6/" // &
            "' => Halfwidth parameters: ',/,3(5X,3F12.6,/)," // &
            "' => Cell parameters: ',/,6(4x,3F12.6,/)," // &
            "' => Preferred orientation: ',/,2(5X,3F12.6,/)," // &
            "' => Asymmetry parameters: ',/,4(5X,3F12.6,/)," // &
            "' => X and Y parameters: ',/,2(5X,3F12.6,/)," // &
            "' => Strain parameters: ',/,3(5x,3F12.6,/)," // &
            "' => Size   parameters (G,L): ',2(/5x,3F12.6) )"
      write(out, fmt) t(1), t(17), t(2), t(3), t(4), t(5), &
          (cv(i), cd(i), ce(i), i = 1, 6), &
          t(12), t(13), t(14), t(35), t(36), t(37), t(15), t(16), t(18), t(19), t(20), t(34), t(51)
      write(out, '(A,2(/,5X,3F10.6))') ' => Further shape parameters (S_L and D_L): ', t(41), t(42)
    end if
    if (final /= 0) then
      write(sum, '(/,A)') ' => Cell parameters      :'
      write(sum, '(1(27X,2F10.5))') (cv(i), ce(i), i = 1, 6)
      write(sum, '(A)') ' '
      fmt = "(' => overall scale factor : ',2F16.9/,' => Eta(p-v) or m(p-vii) : ',2F10.5/," // &
            "' => Overall tem. factor  : ',2F10.5/," // &
            "' => Halfwidth parameters : ',2F10.5/2(27X,2F10.5,/)," // &
            "' => Preferred orientation: ',2F10.5/27X,2F10.5/," // &
            "' => Asymmetry parameters : ',2F10.5/3(27X,2F10.5,/)," // &
            "' => X and y parameters   : ',2F10.5/27X,2F10.5/," // &
            "' => Strain parameters    : ',2F10.5/2(27X,2F10.5,/)," // &
            "' => Size parameters (G,L): ',2F10.5/27X,2F10.5)"
      write(sum, fmt) p(1), p(17), p(2), p(3), p(4), p(5), p(12), p(13), p(14), p(35), p(36), p(37), &
          p(15), p(16), p(18), p(19), p(20), p(34), p(51)
      write(sum, '(/,A,/,2(27X,2F10.5,/),/)') ' => Add. shape parameters: ', p(41), p(42)
    end if

    ! Global parameters of pattern 1
    do k = 1, 20
      read(inp, *) i, gv(k), gd(k), ge(k)
    end do
    if (listing /= 0) write(out, '(/,A,I3,/)') ' ==> GLOBAL PARAMETERS FOR PATTERN#', 1
    if (final /= 0) write(sum, '(/,A,I3,/)') ' ==> GLOBAL PARAMETERS FOR PATTERN#', 1
    if (listing /= 0) then
      write(out, '(/,A,3F10.4)') ' => Zero-point: ', gv(1), gd(1), ge(1)
      write(out, '(A,/,1(5X,3E12.5))') ' => Background Polynomial Parameters ==>', (gv(k), gd(k), ge(k), k = 14, 19)
      write(out, '(/,A,3F8.4)') ' => Cos( theta)-shift parameter : ', gv(2), gd(2), ge(2)
      write(out, '(A,3F8.4)') ' => Sin(2theta)-shift parameter : ', gv(3), gd(3), ge(3)
      write(out, '(A)') ''
      write(out, '(2A,I3)') '@SKIP ', ' ==> RELIABILITY FACTORS WITH ALL NON-EXCLUDED POINTS FOR PATTERN:', 1
    end if
    if (final /= 0) then
      write(sum, '(/,A,2F10.4)') ' => Zero-point: ', gv(1), ge(1)
      write(sum, '(A,/,1(29X,2E12.5))') ' => Background Polynomial Parameters ==>', (gv(k), ge(k), k = 14, 19)
      write(sum, '(A)') ' '
      write(sum, '(A,2F8.4)') ' => Cos( theta)-shift parameter : ', gv(2), ge(2)
      write(sum, '(A,2F8.4)') ' => Sin(2theta)-shift parameter : ', gv(3), ge(3)
      write(sum, '(A)') ''
      write(sum, '(2A,I3)') '@SKIP ', ' ==> RELIABILITY FACTORS WITH ALL NON-EXCLUDED POINTS FOR PATTERN:', 1
    end if

    ! Closing: the global Chi2 and the phase R factors
    if (listing /= 0) write(out, '(/,A,E10.3)') ' => Global user-weigthed Chi2 (Bragg contrib.): ', chi2
    if (final /= 0) write(sum, '(/,A,E10.3)') ' => Global user-weigthed Chi2 (Bragg contrib.): ', chi2
    read(inp, *) rbragg
    if (listing /= 0) then
      write(out, '(A)') ''
      write(out, '(A,I3)') ' => ---------> Pattern#', 1
      write(out, '(A,I3,/,A,G10.3)') ' => Phase:', 1, ' =>    Bragg R-factor:', rbragg
      write(out, '(2A)') '@PREFIX ', ' =>    RF-factor     :'
    end if
  end do
  close(out)
  close(sum)

contains

  include '../esd_digits.inc'

  ! The distance restraints and their summary, on one unit.
  subroutine distance_block(unit)
    integer, intent(in) :: unit
    integer :: r
    write(unit, '(A)') ''
    write(unit, '(A)') ' => Distance  restraints:      Dobs     Dcalc  diff/sigma'
    write(unit, '(A)') ''
    do r = 1, dis
      write(unit, '(A,A,A,A,A,2F10.5,F12.5)') '    (', names(1, r), ' - ', names(2, r), '):       ', &
          dobs(r), dcalc(r), (dobs(r) - dcalc(r)) / dsig(r)
    end do
    write(unit, '(A)') ''
    write(unit, '(A)') ' => Restraints(dist):'
    write(unit, '(A,I3,A,E12.3,4X,A,F12.5)') '         Sum{W(Dobs-Dcal)**2}/', nres, ' =', sw, ' SM/S2 =', ratio
    write(unit, '(A,E12.3)') '    SM= Chi2*Sum{W(Dobs-Dcal)**2} =', sm
    write(unit, '(A,E12.3)') '    S2=      Sum{w(yobs-ycal)**2} =', s2
    write(unit, '(A,I3,A,F10.4)') '   Rms=Sqrt{Sum[Dobs-Dcal]**2/', nres, '}=', rms
  end subroutine distance_block

  ! The triple of profile slot s: value, shift, sigma.
  function t(s) result(r)
    integer, intent(in) :: s
    real :: r(3)
    r = [pv(s), pd(s), pe(s)]
  end function t

  ! The pair of profile slot s: value, sigma.
  function p(s) result(r)
    integer, intent(in) :: s
    real :: r(2)
    r = [pv(s), pe(s)]
  end function p

end program two_cycle_listing
